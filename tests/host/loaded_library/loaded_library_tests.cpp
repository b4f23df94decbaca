#include "host/loaded_library/loaded_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace host::loaded_library {
namespace {

// The C library's maths, which every machine the program runs on has.
constexpr const char* kMaths = "libm.so.6";

// Their C declarations, which C++ overloads.
using OneArgument = double(double);
using TwoArguments = double(double, double);

struct Maths {
  OneArgument* cos = nullptr;
  TwoArguments* hypot = nullptr;
};

TEST(LoadedLibrary, BindsEachFunctionOfTheTable) {
  Maths maths;
  const auto failure = loadFunctions(kMaths, {{"cos", maths.cos}, {"hypot", maths.hypot}});
  ASSERT_FALSE(failure) << failure->words;
  ASSERT_NE(maths.cos, nullptr);
  ASSERT_NE(maths.hypot, nullptr);
  EXPECT_EQ(maths.cos(0.0), 1.0);
  EXPECT_EQ(maths.hypot(3.0, 4.0), 5.0);
}

// What went wrong is told apart, for the library's user to say it in its own
// words: a library that is not there is named by the dynamic linker, a
// function that is not there by the loader.
TEST(LoadedLibrary, SaysWhyALibraryCannotBeUsed) {
  struct Case {
    const char* library;
    const char* symbol;
    LoadFailure::Kind kind;
    std::string words;  // a part of what it says
  };
  for (const Case& c : {
           Case{"libfk3-no-such-library.so.0", "cos", LoadFailure::Kind::NotLoaded,
                "libfk3-no-such-library.so.0"},
           Case{kMaths, "fk3_no_such_function", LoadFailure::Kind::FunctionMissing,
                "libm.so.6 has no fk3_no_such_function"},
       }) {
    SCOPED_TRACE(std::string(c.library) + " " + c.symbol);
    OneArgument* function = nullptr;
    const auto failure = loadFunctions(c.library, {{"cos", function}, {c.symbol, function}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, c.kind);
    EXPECT_NE(failure->words.find(c.words), std::string::npos) << failure->words;
  }
}

// A load that fails is tried again at the next call, as a library installed
// since may be found then; one that succeeded is never run again.
int loads = 0;
int failuresLeft = 0;

int countedLoad() {
  ++loads;
  if (failuresLeft > 0) {
    --failuresLeft;
    throw std::runtime_error("not yet");
  }
  return loads;
}

TEST(LoadedLibrary, LoadsOnceWhatLoadedAndAgainWhatDidNot) {
  failuresLeft = 2;
  EXPECT_THROW(loadedOnce<countedLoad>(), std::runtime_error);
  EXPECT_THROW(loadedOnce<countedLoad>(), std::runtime_error);
  EXPECT_EQ(loadedOnce<countedLoad>(), 3);
  EXPECT_EQ(loadedOnce<countedLoad>(), 3);
  EXPECT_EQ(&loadedOnce<countedLoad>(), &loadedOnce<countedLoad>());
  EXPECT_EQ(loads, 3);
}

}  // namespace
}  // namespace host::loaded_library
