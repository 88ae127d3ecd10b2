// Input: keywords, the drag callback, strings with and without blanks, the host's messages
// for bad input, system variables and coordinate systems.

#include <cstring>
#include <functional>
#include <tuple>

#include "cad/aced.h"
#include "cad/app/prompt_options.h"
#include "cad/host/keywords.h"
#include "drawing_fixture.h"
#include "host_fixture.h"

namespace {

using namespace cadtest;

// Matching compares without case: typed text selects a keyword whose capital letters it equals (H
// gives miniHeight, LW gives LWeight) or whose full name it begins, when only one keyword fits
// (mini, Apr). "L" gives Layer, whose capitals are just L, not LType or LWeight; "Ap" begins both
// Apple and Apricot and gives nothing; "Scaled" is longer than Scale and gives nothing, as does
// empty text.
TEST(Keywords, CapitalLettersOrAnUnambiguousPrefixSelectAKeyword) {
  struct Case {
    const char* keywords;
    const char* typed;
    // nullptr means match must return an empty result for this typed text.
    const char* expected;  // nullptr: no keyword
  } cases[] = {
      {"Basepoint miniHeight Scale", "b", "Basepoint"},
      {"Basepoint miniHeight Scale", "H", "miniHeight"},
      {"Basepoint miniHeight Scale", "mini", "miniHeight"},
      {"Basepoint miniHeight Scale", "SCALE", "Scale"},
      {"Basepoint miniHeight Scale", "x", nullptr},
      {"Basepoint miniHeight Scale", "Scaled", nullptr},
      {"LType LWeight Layer", "lt", "LType"},
      {"LType LWeight Layer", "LW", "LWeight"},
      {"LType LWeight Layer", "L", "Layer"},
      {"LType LWeight Layer", "LA", "Layer"},
      {"LType LWeight Layer", "ltyp", "LType"},
      {"Apple Apricot", "Ap", nullptr},
      {"Apple Apricot", "Apr", "Apricot"},
      {"Auto Overwrite Custom", "o", "Overwrite"},
      {"Auto Overwrite Custom", "cust", "Custom"},
      {"Auto Overwrite Custom", "", nullptr},
  };
  for (const auto& c : cases) {
    auto got = cadhost::KeywordList(c.keywords).match(c.typed);
    if (c.expected) {
      ASSERT_TRUE(got) << c.keywords << " / " << c.typed;
      EXPECT_EQ(*got, c.expected) << c.keywords << " / " << c.typed;
    } else {
      EXPECT_FALSE(got) << c.keywords << " / " << c.typed << " gave " << *got;
    }
  }
}

// Adds nothing to HostTest: each test gets a fresh document, queued answers and captured output.
class Input : public HostTest {};

TEST_F(Input, KeywordAtAPointPromptComesBackThroughGetInput) {
  // Answers are taken in queue order: "h" answers the keyword prompt, the point 3,4 the next
  // prompt.
  input.text("h").point(3, 4);
  ads_point p;
  ads_initget(RSG_NONULL, "Basepoint miniHeight Scale");
  ASSERT_EQ(ads_getpoint(nullptr, "\nPoint or [Basepoint/miniHeight/Scale]: ", p), RTKWORD);
  char kw[kAdsMaxString + 1];
  ads_getinput(kw);
  EXPECT_STREQ(kw, "miniHeight");
  // The keywords were for that request only.
  ASSERT_EQ(ads_getpoint(nullptr, "\nPoint: ", p), RTNORM);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 4);
}

// Every position the drag callback was given, in order; cleared before the drags are queued.
std::vector<std::pair<double, double>> dragged;
int recordDrag(ads_point pt, ads_matrix mt) {
  dragged.emplace_back(pt[0], pt[1]);
  // The x coordinate goes into the matrix's translation column, as a drag that moves the selection
  // along x.
  mt[0][3] = pt[0];
  return RTNORM;
}

TEST_F(Input, DragFunctionSeesEveryCursorPosition) {
  AcDbObjectId line = appendToModelSpace(db(), std::make_unique<AcDbLine>());
  ads_name ent, ss;
  acdbGetAdsName(ent, line);
  ASSERT_EQ(ads_ssadd(ent, nullptr, ss), RTNORM);
  dragged.clear();
  // The first draggen sees two drags, a bare Enter it refuses, another drag, then "s", which is
  // the Scale keyword and ends it with RTKWORD; the second draggen sees a drag and ends on the
  // picked point 6,7.
  input.drag(1, 1).drag(2, 2).enter().drag(3, 3).text("s").drag(5, 5).point(6, 7);
  ads_point p = {0, 0, 0};
  // The flags and keywords hold for the first draggen only, which is why a bare Enter at the last
  // call returns RTNONE instead of being refused.
  ads_initget(RSG_NONULL, "Basepoint Scale");
  ASSERT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, recordDrag, p), RTKWORD);
  EXPECT_TRUE(saw("Point or option keyword required.")) << "Enter is refused with RSG_NONULL";
  ASSERT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, recordDrag, p), RTNORM);
  EXPECT_EQ(p[0], 6);
  EXPECT_EQ(p[1], 7);
  // The final picked point 6,7 is passed to the callback too, so it is the last entry.
  const std::vector<std::pair<double, double>> expected = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 7}};
  EXPECT_EQ(dragged, expected);
  input.esc();
  EXPECT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, recordDrag, p), RTCAN);
  input.enter();
  EXPECT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, recordDrag, p), RTNONE);
  ads_ssfree(ss);
}

TEST_F(Input, StringsEndAtABlankUnlessBlanksAreAllowed) {
  char s[kAdsMaxString + 1];
  // With blanks not allowed, the blank ends the answer at "door" and the rest, "2", answers the
  // next prompt.
  input.text("door 2");
  ASSERT_EQ(ads_getstring(0, "\nName: ", s), RTNORM);
  EXPECT_STREQ(s, "door");
  ASSERT_EQ(ads_getstring(0, "\nNext: ", s), RTNORM);
  EXPECT_STREQ(s, "2");
  input.text("门 窗 2");
  ASSERT_EQ(ads_getstring(1, "\nName: ", s), RTNORM);
  EXPECT_STREQ(s, "门 窗 2");
  input.enter();
  ASSERT_EQ(ads_getstring(1, "\nName: ", s), RTNORM);
  EXPECT_STREQ(s, "") << "Enter is an empty, normal answer";
  // 100 three-byte characters: cut at the last whole character within 132 bytes.
  std::string longText;
  for (int i = 0; i < 100; ++i) longText += "门";
  input.text(longText);
  ASSERT_EQ(ads_getstring(1, "\nName: ", s), RTNORM);
  // 100 characters of 3 bytes each make 300 bytes; the answer keeps 44 whole characters, 44 × 3 =
  // 132 bytes.
  EXPECT_EQ(std::strlen(s), 132u);
  EXPECT_EQ(std::string(s), longText.substr(0, 132));
}

// Each bad real is refused with its message and asked again, so the queued 2.5 is what returns:
// 1e999 overflows a double, nan and 12abc are no numbers, -1 fails RSG_NONEG and 0 fails
// RSG_NONZERO.
TEST_F(Input, BadAnswersGetTheHostsMessagesAndAreAskedAgain) {
  struct Case {
    const char* bad;
    const char* message;
  } reals[] = {{"1e999", "Requires numeric value."}, {"nan", "Requires numeric value."},
               {"12abc", "Requires numeric value."}, {"-1", "Value must be positive."},
               {"0", "Value must be nonzero."}};
  for (const auto& c : reals) {
    output.clear();
    input.text(c.bad).text("2.5");
    ads_real r = 0;
    // Set again on each pass because the flags apply to one request only.
    ads_initget(RSG_NONZERO | RSG_NONEG, nullptr);
    ASSERT_EQ(ads_getreal("\nScale: ", &r), RTNORM) << c.bad;
    EXPECT_EQ(r, 2.5);
    EXPECT_TRUE(saw(c.message)) << c.bad << ": " << output;
  }
  output.clear();
  // 70000 and the 23-digit number are both outside the short range, so both are refused before 12
  // is taken.
  input.text("70000").text("99999999999999999999999").text("12");
  int i = 0;
  ASSERT_EQ(ads_getint("\nCount: ", &i), RTNORM);
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(saw("Requires an integer between -32768 and 32767.")) << output;
  output.clear();
  // A point with an overflowing coordinate and text that is no point are both refused before the
  // picked point 1,2 is accepted.
  input.text("1e999,0").text("abc").point(1, 2);
  ads_point p;
  ASSERT_EQ(ads_getpoint(nullptr, "\nPoint: ", p), RTNORM);
  EXPECT_TRUE(saw("Invalid point.")) << output;
  output.clear();
  // "maybe" matches no keyword; "y" begins Yes.
  input.text("maybe").text("y");
  char kw[kAdsMaxString + 1];
  ads_initget(0, "Yes No");
  ASSERT_EQ(ads_getkword("\nSure? ", kw), RTNORM);
  EXPECT_STREQ(kw, "Yes");
  EXPECT_TRUE(saw("Invalid option keyword.")) << output;
}

// Each bad line must print the host's error text; the Lisp cases cover unclosed strings and lists,
// nesting, an overflowing number and a rejected setvar value.
TEST_F(Input, BadCommandLinesGetTheHostsErrorsAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"NOSUCH", "Unknown command \"NOSUCH\".  Press F1 for help."},
      {"(foo \"open", "; error: malformed string on input"},
      {"(foo (bar))", "; error: nested expressions are not supported here"},
      {"(foo 1e999)", "; error: bad argument type"},
      {"(", "; error: malformed list on input"},
      {"(nosuch 99999999999999999999)", "; error: no function definition: NOSUCH"},
      {"(setvar \"ATTREQ\" 2)", "; error: AutoLISP variable setting rejected: ATTREQ"},
  };
  for (const auto& [line, message] : cases) {
    output.clear();
    type(line);
    EXPECT_TRUE(saw(message)) << line << ":" << output;
  }
  // Lines of 200000 characters, a command name and an unclosed run of quotes, must return without
  // the test failing; nothing is checked about their output.
  type(std::string(200000, 'A'));
  type("(f \"" + std::string(200000, '"'));
  // ads_command returns RTERROR for an unknown command, for the unknown type code 4242 and for an
  // entity name that names no entity.
  EXPECT_EQ(ads_command(RTSTR, "NOSUCH", RTNONE), RTERROR);
  EXPECT_EQ(ads_command(RTSTR, ".LINE", 4242, 1, RTNONE), RTERROR) << "an unknown value type";
  ads_name forged = {123456, 654321};
  EXPECT_EQ(ads_command(RTSTR, ".ERASE", RTENAME, forged, RTSTR, "", RTNONE), RTERROR);
  // None of the bad lines opened a prompt that waited for an answer.
  EXPECT_EQ(input.unanswered, 0);
}

TEST_F(Input, WhatFollowsAnAnswerStartsALineOfItsOwn) {
  // A program's message without a leading line break, after each way a prompt can end.
  struct Case {
    // Queues the reply that ends the Name prompt.
    std::function<void(QueuedInput&)> answer;
    const char* expected;
  };
  const Case cases[] = {
      {[](QueuedInput& in) { in.text("old"); }, "\nName: old\nReplaced"},
      {[](QueuedInput& in) { in.enter(); }, "\nName: \nReplaced"},
      {[](QueuedInput& in) { in.esc(); }, "\nName: *Cancel*\nReplaced"},
  };
  // The prompt's line is ended after every way of answering it, text, Enter or *Cancel*, so
  // "Replaced" starts a new line, while the next message continues on that same line.
  for (const Case& c : cases) {
    output.clear();
    c.answer(input);
    char s[kAdsMaxString + 1];
    ads_getstring(0, "\nName: ", s);
    ads_printf("Replaced");
    ads_printf(" at once");  // a message goes on where the last one stopped
    EXPECT_EQ(output, std::string(c.expected) + " at once");
  }
  // A message that brings its own line break gets no second one; a picked point ends the
  // line as typing does.
  output.clear();
  input.point(1, 2);
  ads_point p;
  ads_getpoint(nullptr, "\nPoint: ", p);
  ads_printf("\nDone");
  // The message's own line break follows the picked point's line break without a second one.
  EXPECT_EQ(output, "\nPoint: \nDone");
  output.clear();
  input.text("ALL").enter();
  type("SELECT");
  ads_printf("%d selected", 0);
  // The output shows the echoed command, each Select objects prompt with its answer, and the
  // program's message on a new line after the final Enter.
  EXPECT_EQ(output, "\nCommand: SELECT\nSelect objects: ALL\n0 found\nSelect objects: \n0 selected");
}

// An Escape posted while no command runs prints nothing and keeps the pre-selection;
// host().cancel() prints *Cancel* and empties it.
TEST_F(Input, EscapeFromAProgramIsQuietWhileNothingRuns) {
  AcDbObjectId line = appendToModelSpace(db(), std::make_unique<AcDbLine>());
  host().pickfirst() = {line};
  // The library window clears the command line before it types its request.
  acedGetAcadDockCmdLine()->postChar(27);
  acedGetAcadDockCmdLine()->postChar(27);
  EXPECT_EQ(output, "");
  EXPECT_EQ(host().pickfirst().size(), 1u) << "the pre-selection stays for the request";
  // The user's own Escape at the command prompt says so and drops the pre-selection.
  host().cancel();
  EXPECT_EQ(output, "\n*Cancel*");
  EXPECT_TRUE(host().pickfirst().empty());
}

// Each bracketed label of the prompt is paired with the keyword it answers, so with both Custom
// and Rename given for the third choice there is one item labelled Rename; when labels cannot be
// paired, as Auto and Auto rename for one keyword, the items are the keywords themselves.
TEST(PromptOptions, OneItemPerChoiceWhenAChoiceHasTwoKeywords) {
  // The clash prompts accept "Custom" and "Rename" for their third choice.
  using Options = std::vector<std::pair<std::string, std::string>>;  // label, keyword
  const std::tuple<const char*, std::vector<std::string>, Options> cases[] = {
      {"\nBlock 'door' already exists, [Auto rename/Overwrite/Rename]<Auto rename>: ",
       {"Auto", "Overwrite", "Custom", "Rename"},
       {{"Auto rename", "Auto"}, {"Overwrite", "Overwrite"}, {"Rename", "Rename"}}},
      {"\nBlock 'door' references itself. Specify another name [Auto rename/Rename]<Auto rename>: ",
       {"Auto", "Custom", "Rename"},
       {{"Auto rename", "Auto"}, {"Rename", "Rename"}}},
      {"\n块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ",
       {"Auto", "Overwrite", "Custom", "Rename"},
       {{"自动更名(A)", "Auto"}, {"覆盖(O)", "Overwrite"}, {"重命名(R)", "Rename"}}},
      // Two choices for one keyword name no keyword of their own: the keywords themselves.
      {"[Auto/Auto rename]: ", {"Auto", "Custom", "Rename"}, {{"Auto", "Auto"}, {"Custom", "Custom"}, {"Rename", "Rename"}}},
  };
  for (const auto& [prompt, keywords, expected] : cases) {
    Options got;
    for (const auto& o : cadhost::promptOptions(prompt, keywords)) got.emplace_back(o.label, o.keyword);
    EXPECT_EQ(got, expected) << prompt;
  }
}

// Defaults: the listed integers come back as RTSHORT with these values, DIMSCALE as RTREAL 1.0.
TEST_F(Input, SystemVariablesStartWithTheHostsDefaultsAndComeBackExactly) {
  const std::pair<const char*, int> ints[] = {{"ATTREQ", 1},  {"ATTDIA", 0},        {"FILEDIA", 1},
                                               {"CMDECHO", 1}, {"RASTERPREVIEW", 1}, {"DIASTAT", 1},
                                               {"DEMANDLOAD", 3}};
  for (const auto& [name, value] : ints) {
    resbuf rb{};
    ASSERT_EQ(ads_getvar(name, &rb), RTNORM) << name;
    EXPECT_EQ(rb.restype, RTSHORT) << name;
    EXPECT_EQ(rb.resval.rint, value) << name;
  }
  resbuf scale{};
  ASSERT_EQ(ads_getvar("DIMSCALE", &scale), RTNORM);
  EXPECT_EQ(scale.restype, RTREAL);
  EXPECT_EQ(scale.resval.rreal, 1.0);
  // What a guard does: keep, change, put back.
  resbuf saved{}, zero{};
  ads_getvar("FILEDIA", &saved);
  // zero's value stays zero from its brace initialisation, so FILEDIA is set to 0.
  zero.restype = RTSHORT;
  ASSERT_EQ(ads_setvar("FILEDIA", &zero), RTNORM);
  resbuf two{};
  two.restype = RTSHORT;
  two.resval.rint = 2;
  // ATTREQ takes 2 as out of range and DIASTAT refuses any value; neither refusal changes FILEDIA,
  // which is restored next.
  EXPECT_EQ(ads_setvar("ATTREQ", &two), RTERROR) << "out of range";
  EXPECT_EQ(ads_setvar("DIASTAT", &zero), RTERROR) << "read-only";
  ASSERT_EQ(ads_setvar("FILEDIA", &saved), RTNORM);
  resbuf now{};
  ads_getvar("FILEDIA", &now);
  EXPECT_EQ(now.resval.rint, saved.resval.rint);
}

// With the origin at 10,0 and the UCS turned 90 degrees about Z, the UCS x axis lies along world
// y: point 1,0 is world 10,1, the same as a displacement (flag 1) is 0,1 because the origin is not
// added, and back from world it is 1,0. Code 7 names no coordinate system and gives RTERROR.
TEST_F(Input, TransConvertsBetweenUcsAndWorld) {
  type("UCS O 10,0");
  type("UCS Z 90");
  resbuf ucs{}, world{};
  ucs.restype = RTSHORT;
  ucs.resval.rint = 1;
  world.restype = RTSHORT;
  world.resval.rint = 0;
  ads_point p = {1, 0, 0}, w;
  ASSERT_EQ(ads_trans(p, &ucs, &world, 0, w), RTNORM);
  EXPECT_NEAR(w[0], 10, 1e-9);
  EXPECT_NEAR(w[1], 1, 1e-9);
  ASSERT_EQ(ads_trans(p, &ucs, &world, 1, w), RTNORM) << "a displacement ignores the origin";
  EXPECT_NEAR(w[0], 0, 1e-9);
  EXPECT_NEAR(w[1], 1, 1e-9);
  ads_point back;
  ASSERT_EQ(ads_trans(w, &world, &ucs, 1, back), RTNORM);
  EXPECT_NEAR(back[0], 1, 1e-9);
  EXPECT_NEAR(back[1], 0, 1e-9);
  resbuf bad{};
  bad.restype = RTSHORT;
  bad.resval.rint = 7;
  EXPECT_EQ(ads_trans(p, &bad, &world, 0, w), RTERROR);
}

}  // namespace
