/*
 * Checks readLispCall, which parses one parenthesised call into a name and flat arguments, or
 * returns nothing and fills the error text. One test traces each argument kind to its variant
 * alternative; the other feeds inputs that must each fail with a message.
 */
#include "cad/host/lisp_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace cadhost;

TEST(LispReader, ReadsCallsWithStringsNumbersAndSymbols) {
  std::string err;
  auto call = readLispCall(R"(  (_kbxInsertBlk "门 窗\\a \"b\"" 12 -2.5 nil T) )", &err);
  ASSERT_TRUE(call) << err;
  EXPECT_EQ(call->name, "_kbxInsertBlk");
  ASSERT_EQ(call->args.size(), 5u);
  EXPECT_EQ(std::get<std::string>(call->args[0]), "门 窗\\a \"b\"");
  EXPECT_EQ(std::get<int>(call->args[1]), 12);
  EXPECT_DOUBLE_EQ(std::get<double>(call->args[2]), -2.5);
  EXPECT_TRUE(std::holds_alternative<LispNil>(call->args[3]));
  EXPECT_TRUE(std::holds_alternative<LispT>(call->args[4]));
}

TEST(LispReader, RejectsMalformedInput) {
  // Empty text, a bare word, an unclosed list, a list with no name, an unterminated string, a
  // nested list argument, text after the call and a malformed number token.
  const char* bad[] = {"", "foo", "(", "()", "(f \"open", "(f (g))", "(f) x", "(f 1x)"};
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(readLispCall(text, &err)) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
}

}  // namespace
