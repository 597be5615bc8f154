#pragma once
// A whole project captured as text, one line per stored value, for checking that a project comes
// back exactly: after saving and opening, after undo and redo. It holds every value the project file
// keeps (project fields, mixer levels, automatic title settings, every clip with its title settings
// and a digest of its poster, every library with its clip order), the rows of the clip list with
// their check boxes, and optionally the reels. Clips are listed by ID, so the order in which the clip
// dictionary holds them does not count; the order of libraries, clip IDs and rows does.
//
//   const std::string before = tessatest::DescribeProject(*w);
//   ... edit, undo ...
//   tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
#include <string>

class wndProject;

namespace tessatest {

struct ProjectSnapshotOptions {
  bool reels = true;      // a project file of ours keeps no reels: leave them out for a file round trip
  bool listRows = true;   // the rows of lbLibSpots (tag and check box)
  bool computed = false;  // also the clip values other parts compute (offline, usecount ...)
};

std::string DescribeProject(const wndProject& window, const ProjectSnapshotOptions& options = {});

// Fails the running test with the first lines that differ (and their line numbers).
void ExpectSameProject(const std::string& expected, const std::string& actual);

}  // namespace tessatest
