// The request senders: the LISP call they type, the request folder they keep, and the
// transport that cancels what the host runs before the call is typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/request_sender.h"
#include "bridge/request_state.h"
#include "cad/aced.h"
#include "cad/host/lisp_reader.h"
#include "cad/host_fixture.h"

namespace {

using bridge::RequestKind;

TEST(RequestText, FolderKeepsItsSeparatorAndTheCallNamesTheFile) {
  struct Case {
    RequestKind kind;
    std::string path, folder, call;
  };
  // The folder is the path up to and including its last separator. The call holds only the quoted
  // file name, ends in a newline, and uses a function name that depends on the kind.
  const std::vector<Case> cases = {
      {RequestKind::Insert, "/lib/门窗/door.dwg", "/lib/门窗/", "(_kbxInsertBlk \"door.dwg\")\n"},
      {RequestKind::ReplaceSelected, "/door.dwg", "/", "(_kbxRepBlks \"door.dwg\")\n"},
      {RequestKind::ReplaceByName, "/a/b/c d.dwg", "/a/b/", "(_kbxRepBlks2 \"c d.dwg\")\n"},
      {RequestKind::MakeNewBlock, "/tmp/newblk.dwg", "/tmp/", "(_kbxMakeNewBlk \"newblk.dwg\")\n"},
      // A path written with "\" alone still cuts at its last one.
      {RequestKind::Insert, "C:\\Lib\\门窗\\door.dwg", "C:\\Lib\\门窗\\", "(_kbxInsertBlk \"door.dwg\")\n"},
      // "/" wins; a "\" in the file name itself is doubled inside the string.
      {RequestKind::Insert, "/lib/a\\b.dwg", "/lib/", "(_kbxInsertBlk \"a\\\\b.dwg\")\n"},
      {RequestKind::Insert, "/lib/say \"hi\".dwg", "/lib/", "(_kbxInsertBlk \"say \\\"hi\\\".dwg\")\n"},
  };
  for (const auto& c : cases) {
    auto request = bridge::composeRequest(c.kind, c.path);
    // On failure the message names the path that was refused.
    ASSERT_TRUE(request) << c.path;
    EXPECT_EQ(request->folder, c.folder) << c.path;
    EXPECT_EQ(request->call, c.call) << c.path;
  }
}

TEST(RequestText, PathWithoutSeparatorIsRefused) {
  // Both a bare file name and an empty path give an empty result, because neither has a folder.
  EXPECT_FALSE(bridge::composeRequest(RequestKind::Insert, "door.dwg"));
  EXPECT_FALSE(bridge::composeRequest(RequestKind::Insert, ""));
}

TEST(RequestText, HostReadsBackEveryFileNameUnchanged) {
  // Blanks, Chinese, quotes, backslashes, a line break and a closing parenthesis: the call
  // must stay one line and one string whatever the name holds.
  const std::vector<std::string> names = {"门 单扇 900.dwg", "a\\b\\\\c.dwg", "q\"uo\"te.dwg", "x\")\n(command \"erase\".dwg",
                                          "tab\there.dwg", "end\\"};
  // Each name is checked by parsing the generated call with the host's reader, not by comparing
  // text.
  for (const auto& name : names) {
    auto request = bridge::composeRequest(RequestKind::Insert, "/lib/" + name);
    ASSERT_TRUE(request) << name;
    // The trailing newline is dropped, so any newline still found must come from the name itself.
    const std::string line = request->call.substr(0, request->call.size() - 1);
    EXPECT_EQ(line.find('\n'), std::string::npos) << name;
    std::string error;
    auto call = cadhost::readLispCall(line, &error);
    ASSERT_TRUE(call) << name << ": " << error;
    EXPECT_EQ(call->name, "_kbxInsertBlk");
    // A single argument shows that quotes, ")" and a trailing backslash in the name did not end
    // the string early.
    ASSERT_EQ(call->args.size(), 1u) << name;
    EXPECT_EQ(std::get<std::string>(call->args[0]), name);
  }
}

TEST(RequestText, CommandIdsNameTheirSenders) {
  // Two ids both map to MakeNewBlock.
  EXPECT_EQ(bridge::requestKindFor(32810), RequestKind::MakeNewBlock);
  EXPECT_EQ(bridge::requestKindFor(32815), RequestKind::MakeNewBlock);
  EXPECT_EQ(bridge::requestKindFor(32813), RequestKind::Insert);
  EXPECT_EQ(bridge::requestKindFor(32816), RequestKind::ReplaceSelected);
  EXPECT_EQ(bridge::requestKindFor(32817), RequestKind::ReplaceByName);
  // An id not in the table gives an empty result.
  EXPECT_FALSE(bridge::requestKindFor(32811));
  // Of the two kinds checked, Insert closes the library window and MakeNewBlock does not.
  EXPECT_TRUE(bridge::closesLibraryWindow(RequestKind::Insert));
  EXPECT_FALSE(bridge::closesLibraryWindow(RequestKind::MakeNewBlock));
}

// The fixture supplies the host and its helpers: saw, output, type, input and count.
class SendRequest : public cadtest::HostTest {};

TEST_F(SendRequest, EndsModalStateKeepsFolderAndTypesTheCall) {
  // The frame is put into modal state so the test can see sendRequest end it.
  acedGetAcadFrame()->BeginModalState();
  int closes = 0;
  bridge::SendOptions options;
  options.closeLibraryWindow = [&] { ++closes; };
  ASSERT_TRUE(bridge::sendRequest(RequestKind::Insert, "/lib/门窗/门 单扇.dwg", options));
  EXPECT_FALSE(acedGetAcadFrame()->InModalState());
  EXPECT_EQ(closes, 1);
  // The folder is stored in the shared request state, which later requests can read.
  EXPECT_EQ(bridge::requestState().folder, "/lib/门窗/");
  // The call waits for the host to be idle, then runs as if typed.
  EXPECT_FALSE(saw("_kbxInsertBlk"));
  host().runPending();
  EXPECT_TRUE(saw("Command: (_kbxInsertBlk \"门 单扇.dwg\")")) << output;
  // The test host defines no such LISP function, so its error shows that the call really ran.
  EXPECT_TRUE(saw("no function definition: _KBXINSERTBLK")) << output;
}

TEST_F(SendRequest, WindowStaysOpenForReturnAndForNewBlocks) {
  struct Case {
    RequestKind kind;
    bool returnAfterInserting;
    int closes;
  };
  // Insert with returnAfterInserting keeps the window open, both replace kinds close it once, and
  // MakeNewBlock leaves it open.
  for (const Case& c : {Case{RequestKind::Insert, true, 0}, Case{RequestKind::ReplaceSelected, false, 1},
                        Case{RequestKind::ReplaceByName, false, 1}, Case{RequestKind::MakeNewBlock, false, 0}}) {
    int closes = 0;
    bridge::SendOptions options;
    options.returnAfterInserting = c.returnAfterInserting;
    options.closeLibraryWindow = [&] { ++closes; };
    ASSERT_TRUE(bridge::sendRequest(c.kind, "/lib/door.dwg", options));
    EXPECT_EQ(closes, c.closes) << static_cast<int>(c.kind);
    // Running the queued call in each loop lets the next case start with nothing pending.
    host().runPending();
  }
}

TEST_F(SendRequest, PathWithoutSeparatorSendsNothing) {
  // A known folder is set first, so the test can check that the failed send left it alone.
  bridge::requestState().folder = "/before/";
  acedGetAcadFrame()->BeginModalState();
  int closes = 0;
  bridge::SendOptions options;
  options.closeLibraryWindow = [&] { ++closes; };
  EXPECT_FALSE(bridge::sendRequest(RequestKind::Insert, "door.dwg", options));
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(acedGetAcadFrame()->InModalState());
  EXPECT_EQ(bridge::requestState().folder, "/before/");
  // runPending returns false here, showing that nothing was queued.
  EXPECT_FALSE(host().runPending());
  // Modal state is ended by hand, so later tests start without it.
  acedGetAcadFrame()->EndModalState();
}

// Sends a request from "another window" while the host waits at a prompt.
class SendWhilePrompting : public cadhost::InputSource {
 public:
  cadhost::InputEvent next(const cadhost::InputRequest&) override {
    // Only the first call sends the request and reports idle; every later call ends the input.
    if (sent++ == 0) {
      bridge::sendRequest(RequestKind::Insert, "/lib/door.dwg", {});
      return cadhost::InputEvent::make(cadhost::InputEvent::Idle);
    }
    return cadhost::InputEvent::make(cadhost::InputEvent::End);
  }
  // Counts the calls to next.
  int sent = 0;
};

TEST_F(SendRequest, RunningCommandIsCancelledBeforeTheCallRuns) {
  SendWhilePrompting source;
  host().setInputSource(&source);
  // LINE leaves a point prompt waiting, and the request is sent from that prompt.
  type("LINE");
  host().runPending();
  // The fixture's own input goes back in place before the local source goes out of scope.
  host().setInputSource(&input);
  const auto cancelled = output.find("*Cancel*");
  const auto call = output.find("Command: (_kbxInsertBlk \"door.dwg\")");
  ASSERT_NE(cancelled, std::string::npos) << output;
  ASSERT_NE(call, std::string::npos) << output;
  // The "*Cancel*" text must come before the echo of the call.
  EXPECT_LT(cancelled, call) << output;
  // The cancelled LINE leaves no line in the drawing.
  EXPECT_EQ(count<AcDbLine>(), 0);
}

}  // namespace
