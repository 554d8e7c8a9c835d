// The agent's entry: the command line, the single-instance rule, start-up and the orderly
// exit.
#pragma once

#include "agent_globals.h"

enum class AgentCommand {
  Slide,          // "-slide": show the lock screen (or start it) and exit
  Reset,          // "-reset": reset the unread counters and exit
  Password,       // "-password" to a running agent: the lock screen asks at its next unlock
  CloseQuiet,     // "-nomsg" to a running agent: close it and the lock screen
  CloseWithBox,   // anything else to a running agent: the same after its closing box
  StartShow,      // "-show" with no agent: start and show the lock screen at once
  Start,          // start; the boot rule decides
};
AgentCommand ParseAgentCommand(const WCHAR* commandLine, bool agentRunning);

int AgentWinMain(HINSTANCE instance, LPWSTR commandLine, int show);
ATOM RegisterAgentClass();
int CreateAgentWindow(HINSTANCE instance, int show);
int StartTimerEventListener(HANDLE* events, HANDLE* thread);
int StopTimerEventListener(HANDLE* events, HANDLE* thread);
DWORD WINAPI TimerEventListener(LPVOID events);
// Start-up step 16: the first bringing-up of the lock screen.
void ApplyBootRule(bool showFlag);
