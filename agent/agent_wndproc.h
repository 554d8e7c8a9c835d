// The agent window's procedure: the hub every event of the agent goes through.
#pragma once

#include <string>
#include <vector>

#include "agent_globals.h"

LRESULT CALLBACK AgentWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The suite's messages and the timers; true when the message was one of the agent's.
bool HandleSuiteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void HandleAgentTimer(HWND hwnd, UINT_PTR id);
void AgentCreate(HWND hwnd);
void AgentDestroy();
void ReplyRequestStates();
// A number the lock screen asks the agent to dial: only while the emergency pad is open
// and only a number the shell lists as an emergency number.
bool DialNumberAllowed(bool padShown, const WCHAR* number, const std::vector<std::u16string>& emergencyNumbers);
