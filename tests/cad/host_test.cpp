// The host stand-in's own rules: command groups, system variables and the command line.

#include "cad/host/host.h"

#include <gtest/gtest.h>

#include "cad/ads.h"

namespace {

using cadhost::Host;

// Counts the calls of every command these tests register; reset just before the commands are
// executed.
int calls = 0;
void countCall() { ++calls; }

// While alive, everything the host prints is appended to text; the destructor clears the host's
// output callback so that nothing is written into a destroyed object.
struct CaptureOutput {
  CaptureOutput() {
    Host::instance().setOutput([this](std::string_view t) { text.append(t); });
  }
  ~CaptureOutput() { Host::instance().setOutput(nullptr); }
  std::string text;
};

TEST(HostCommands, RemovingAGroupRemovesOnlyItsCommands) {
  Host& h = Host::instance();
  ASSERT_TRUE(h.addCommand("G1", "G_ONE", "ONE", 0, &countCall));
  ASSERT_TRUE(h.addCommand("G2", "G_TWO", "TWO", 0, &countCall));
  // Group and command names compare without case, so this repeat of ONE in lower case is refused.
  EXPECT_FALSE(h.addCommand("g1", "g_one", "ONE", 0, &countCall)) << "same global name twice";
  EXPECT_TRUE(h.removeGroup("g1"));
  EXPECT_FALSE(h.hasCommand("ONE"));
  // Removing G1 took its ONE away but left G2's TWO, found here in lower case.
  EXPECT_TRUE(h.hasCommand("two"));
  CaptureOutput out;
  calls = 0;
  // A leading underscore on the global name and a leading dot on the local name both reach TWO, so
  // calls ends at 2; "one" is reported as unknown in upper case.
  h.execute("_two");
  h.execute(".G_TWO");
  h.execute("one");
  EXPECT_EQ(calls, 2);
  EXPECT_NE(out.text.find("Unknown command \"ONE\""), std::string::npos);
  // Removes G2 so that later tests in the process-wide host do not see these commands.
  h.removeGroup("G2");
}

TEST(HostSysVars, SetvarChecksTypeAndRestoresExactly) {
  resbuf saved{};
  ASSERT_EQ(ads_getvar("FILEDIA", &saved), RTNORM);
  ASSERT_EQ(saved.restype, RTSHORT);
  resbuf zero{};
  zero.restype = RTSHORT;
  zero.resval.rint = 0;
  EXPECT_EQ(ads_setvar("filedia", &zero), RTNORM);
  resbuf text{};
  text.restype = RTNONE;
  ads_setrbstr(&text, "x");
  // The string value is refused for FILEDIA, which holds a short, and for ACADVER, which cannot be
  // set at all.
  EXPECT_EQ(ads_setvar("FILEDIA", &text), RTERROR) << "a text for an integer variable";
  EXPECT_EQ(ads_setvar("ACADVER", &text), RTERROR) << "read-only";
  EXPECT_EQ(ads_setvar("NOSUCHVAR", &zero), RTERROR);
  // The buffer filled by ads_setrbstr is freed here by the caller.
  free(text.resval.rstring);
  resbuf dimscale{};
  ads_getvar("DIMSCALE", &dimscale);
  // A short is accepted for the real DIMSCALE; the saved value is put back right after.
  EXPECT_EQ(ads_setvar("DIMSCALE", &zero), RTNORM) << "an integer is accepted for a real";
  ads_setvar("DIMSCALE", &dimscale);
  // Restoring from the saved buffer must return FILEDIA exactly to its earlier value, as the read
  // below checks.
  EXPECT_EQ(ads_setvar("FILEDIA", &saved), RTNORM);
  resbuf now{};
  ads_getvar("FILEDIA", &now);
  EXPECT_EQ(now.resval.rint, saved.resval.rint);
}

TEST(HostLisp, BuiltinsAndUnknownFunctions) {
  Host& h = Host::instance();
  // The Lisp calls need a current document, created only when none is open.
  if (!h.currentDocument()) h.newDocument();
  CaptureOutput out;
  h.execute("(setvar \"CMDECHO\" 0)");
  h.execute("(getvar \"cmdecho\")");
  h.execute("(nosuch \"a\")");
  h.execute("(arxload \"/nonexistent/x.arx\")");
  // "\n0" is getvar's result printed on a line of its own after setvar set it to 0.
  EXPECT_NE(out.text.find("\n0"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("no function definition: NOSUCH"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("Cannot load"), std::string::npos) << out.text;
  // Sets CMDECHO back to 1 so later tests see echoing again.
  h.execute("(setvar \"CMDECHO\" 1)");
}

// Loads are counted, with names compared without case: after two loads the first unload leaves the
// module loaded, the second unloads it, and a third unload fails.
TEST(HostModules, HostModulesAreCountedNotLoadedFromFiles) {
  AcRxDynamicLinker* dl = acrxDynamicLinker();
  EXPECT_TRUE(dl->loadModule("acsiobj.arx", false));
  EXPECT_TRUE(dl->loadModule("ACSIOBJ.ARX", false));
  EXPECT_TRUE(dl->unloadModule("acsiobj.arx", false));
  EXPECT_TRUE(dl->isModuleLoaded("acsiobj.arx"));
  EXPECT_TRUE(dl->unloadModule("acsiobj.arx", false));
  EXPECT_FALSE(dl->isModuleLoaded("acsiobj.arx"));
  EXPECT_FALSE(dl->unloadModule("acsiobj.arx", false));
}

}  // namespace
