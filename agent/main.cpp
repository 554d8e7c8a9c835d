// Vigil2.exe: the resident agent.
#include <memory>

#include "agent_main.h"
#include "log_file.h"
#include "tovi_protocol.h"

int main() {
  // Opened here rather than by a static initializer, so the platform is fully set up
  // before the log reads its DebugOn setting. A start that only forwards to the running
  // agent opens no log: opening truncates the file, and it is the running agent's.
  std::unique_ptr<LogFile> log;
  if (!FindWindowW(kVigil2Class, kVigil2Title)) log = std::make_unique<LogFile>(u"Vigil2.log");
  return AgentWinMain(GetModuleHandleW(nullptr), GetCommandLineW(), SW_SHOW);
}
