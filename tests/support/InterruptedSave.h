#pragma once
// Saves killed at random moments. The test program runs itself again as a writer (a disabled test
// that calls ServeSaves), asks it for one save after another and kills it (SIGKILL) in the middle of
// some of them. After every kill the target must hold a whole version, the one before the save or the
// one it was writing; beside the target there is never more than one other file (the temporary of the
// killed save, or of the save running), and none once a save has completed.
#include <cstdint>
#include <functional>
#include <string>

namespace tessatest {

// ---- In the writer ----

// The folder the parent test handed to this process when it runs as an interrupted writer; empty in
// an ordinary run (the writer's test then skips).
std::string InterruptedSaveFolder();
// Saves on request until the parent closes the connection or kills the process: `save(version)`
// writes that version of the target and says whether it succeeded.
void ServeSaves(const std::function<bool(int32_t version)>& save);

// ---- In the test ----

struct InterruptedSaves {
  std::string writerTest;  // the writer's full test name ("Suite.DISABLED_Name")
  std::string folder;      // handed to the writer; holds the target and nothing else of its own
  std::string target;      // the file saved, in `folder`, already holding version 0
  // The whole version the file holds, or -1 when it holds none (a torn or mixed file).
  std::function<int32_t(const std::string& path)> versionOf;
  int32_t kills = 20;  // saves killed in their middle
  // Called after every save that ran to its end (the writer then waits for the next request); may
  // check what else the writers leave behind.
  std::function<void()> afterCompletedSave;
};

void RunInterruptedSaves(const InterruptedSaves& run);

}  // namespace tessatest
