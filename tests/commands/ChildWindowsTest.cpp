// A project closes its own child windows of one kind and leaves other projects' alone.
#include <gtest/gtest.h>

#include <memory>

#include "capture/wndVO.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"

namespace {

std::shared_ptr<wndVO> NarrationOf(wndProject* project) {
  auto window = platform::NewWindow<wndVO>();
  window->src = project;
  window->Show();
  return window;
}

TEST(ChildWindows, ClosingOneProjectsNarrationWindowsLeavesTheOthers) {
  auto a = wndProject::NewProjectWindow();
  auto b = wndProject::NewProjectWindow();
  auto a1 = NarrationOf(a.get());
  auto a2 = NarrationOf(a.get());
  auto b1 = NarrationOf(b.get());

  a->CloseOpenNarrationWindows();
  EXPECT_TRUE(a1->IsClosed());
  EXPECT_TRUE(a2->IsClosed());
  EXPECT_FALSE(b1->IsClosed());

  b->CloseOpenEditors();  // no kind of window that does not exist yet is touched
  b->CloseOpenViewers();
  b->CloseOpenTrimWindows();
  b->CloseOpenCaptureWindows();
  EXPECT_FALSE(b1->IsClosed());
  a->CloseOpenNarrationWindows();  // nothing left of A's: nothing happens
  EXPECT_FALSE(b1->IsClosed());

  b1->Close();
  a->Close();
  b->Close();
}

}  // namespace
