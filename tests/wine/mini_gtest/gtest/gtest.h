// The part of the GoogleTest interface our suites use (TEST, TEST_F, EXPECT/ASSERT _EQ and _NE,
// GTEST_SKIP, fixtures), for the Windows test programs: GoogleTest is not built for MinGW here.
// Each test prints its result; the program's exit code says whether any failed.
#pragma once
#pragma GCC system_header

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace testing {

class Test {
 public:
  virtual ~Test() = default;
  virtual void SetUp() {}
  virtual void TearDown() {}
  virtual void TestBody() = 0;
};

template <class T>
class TestWithParam : public Test {
 public:
  using ParamType = T;
  const T& GetParam() const { return *param_; }
  void SetParam(const T* param) { param_ = param; }

 private:
  const T* param_ = nullptr;
};

template <class T>
struct TestParamInfo {
  T param;
  size_t index;
};

template <class... T>
std::vector<std::common_type_t<T...>> Values(T... values) {
  return {values...};
}

template <class C>
std::vector<typename C::value_type> ValuesIn(const C& values) {
  return std::vector<typename C::value_type>(std::begin(values), std::end(values));
}

}  // namespace testing

namespace mini_gtest {

class Message {
 public:
  template <class T>
  Message& operator<<(const T& value) {
    text_ << value;
    return *this;
  }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

// A failed check: `Reporter = Message() << ...` records it (the assignment gives void, so an
// ASSERT can `return` it from a void function, as GoogleTest's do).
struct Reporter {
  const char* file;
  int line;
  std::string what;
  bool skip;
  void operator=(const Message& message) const;
};

struct cResult {
  bool ok;
  std::string text;
};

template <class T>
std::string Show(const T& v) {
  std::ostringstream s;
  if constexpr (std::is_same_v<T, std::nullptr_t>) {
    s << "nullptr";
  } else if constexpr (std::is_same_v<T, bool>) {
    s << (v ? "true" : "false");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    auto n = static_cast<long long>(v);
    s << n << " (0x" << std::hex << (static_cast<unsigned long long>(n) & 0xFFFFFFFFull) << ")";
  } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
    s << reinterpret_cast<const void*>(v);
  } else if constexpr (std::is_pointer_v<T>) {
    s << static_cast<const void*>(v);
  } else if constexpr (requires(std::ostream& o, const T& x) { o << x; }) {
    s << v;
  } else if constexpr (requires(const T& x) { x.begin(); x.end(); }) {
    s << "{";
    const char* separator = "";
    for (const auto& item : v) {
      s << separator << Show(item);
      separator = ", ";
    }
    s << "}";
  } else {
    s << "(a value that cannot be printed)";
  }
  return s.str();
}

enum eRelation { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

template <eRelation relation, class A, class B>
cResult Compare(const char* ta, const char* tb, const A& a, const B& b) {
  static const char* const kNames[] = {"==", "!=", "<", "<=", ">", ">="};
  bool ok = false;
  if constexpr (relation == Equal) ok = a == b;
  if constexpr (relation == NotEqual) ok = a != b;
  if constexpr (relation == Less) ok = a < b;
  if constexpr (relation == LessOrEqual) ok = a <= b;
  if constexpr (relation == Greater) ok = a > b;
  if constexpr (relation == GreaterOrEqual) ok = a >= b;
  if (ok) return {true, {}};
  return {false, std::string("expected ") + ta + " " + kNames[relation] + " " + tb + ", but " + ta + " is " + Show(a) +
                     " and " + tb + " is " + Show(b)};
}

inline cResult Truth(bool want, const char* text, bool value) {
  if (value == want) return {true, {}};
  return {false, std::string("expected ") + text + " to be " + (want ? "true" : "false")};
}

// note: shown after the test's name (a parameter's description).
void Register(const char* suite, const char* name, std::function<testing::Test*()> make, std::string note = {});

// A parameter as the test's own PrintTo describes it, as GoogleTest shows it.
template <class T>
std::string Describe(const T& value) {
  if constexpr (requires(const T& x, std::ostream* os) { PrintTo(x, os); }) {
    std::ostringstream s;
    PrintTo(value, &s);
    return s.str();
  } else {
    return {};
  }
}

// TEST_P bodies of a fixture, waiting for the fixture's INSTANTIATE_TEST_SUITE_P.
template <class Fixture>
struct cPatterns {
  struct cPattern {
    const char* name;
    std::function<Fixture*()> make;
  };
  static std::vector<cPattern>& List() {
    static std::vector<cPattern> list;
    return list;
  }
};

template <class Fixture>
bool AddPattern(const char* name, std::function<Fixture*()> make) {
  cPatterns<Fixture>::List().push_back({name, std::move(make)});
  return true;
}

// One test per pattern and value, named PREFIX/SUITE.PATTERN/VALUE (the value's index, or what
// the naming function gives), as GoogleTest names them.
template <class Fixture, class Namer>
bool Instantiate(const char* prefix, const char* suite, std::vector<typename Fixture::ParamType> values, Namer namer) {
  using T = typename Fixture::ParamType;
  auto shared = std::make_shared<std::vector<T>>(std::move(values));
  for (const auto& pattern : cPatterns<Fixture>::List()) {
    for (size_t i = 0; i < shared->size(); ++i) {
      std::string label = namer(testing::TestParamInfo<T>{(*shared)[i], i});
      auto* fullSuite = new std::string(std::string(prefix) + "/" + suite);
      auto* fullName = new std::string(std::string(pattern.name) + "/" + label);
      auto make = pattern.make;
      Register(
          fullSuite->c_str(), fullName->c_str(),
          [shared, i, make]() -> testing::Test* {
            Fixture* test = make();
            test->SetParam(&(*shared)[i]);
            return test;
          },
          Describe((*shared)[i]));
    }
  }
  return true;
}

struct cIndexNamer {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::to_string(info.index);
  }
};

}  // namespace mini_gtest

// Each operand is evaluated once, as in GoogleTest.
#define MINI_GTEST_RESULT_(result, on_failure)                                                          \
  switch (0)                                                                                            \
  case 0:                                                                                               \
  default:                                                                                              \
    if (const ::mini_gtest::cResult mini_result_ = (result); mini_result_.ok)                           \
      ;                                                                                                 \
    else                                                                                                \
      on_failure ::mini_gtest::Reporter{__FILE__, __LINE__, mini_result_.text, false} = ::mini_gtest::Message()

#define MINI_GTEST_CMP_(relation, a, b, on_failure) \
  MINI_GTEST_RESULT_(::mini_gtest::Compare<::mini_gtest::relation>(#a, #b, (a), (b)), on_failure)

#define EXPECT_EQ(a, b) MINI_GTEST_CMP_(Equal, a, b, )
#define EXPECT_NE(a, b) MINI_GTEST_CMP_(NotEqual, a, b, )
#define EXPECT_LT(a, b) MINI_GTEST_CMP_(Less, a, b, )
#define EXPECT_LE(a, b) MINI_GTEST_CMP_(LessOrEqual, a, b, )
#define EXPECT_GT(a, b) MINI_GTEST_CMP_(Greater, a, b, )
#define EXPECT_GE(a, b) MINI_GTEST_CMP_(GreaterOrEqual, a, b, )
#define ASSERT_EQ(a, b) MINI_GTEST_CMP_(Equal, a, b, return)
#define ASSERT_NE(a, b) MINI_GTEST_CMP_(NotEqual, a, b, return)
#define ASSERT_LT(a, b) MINI_GTEST_CMP_(Less, a, b, return)
#define ASSERT_GE(a, b) MINI_GTEST_CMP_(GreaterOrEqual, a, b, return)
#define EXPECT_TRUE(c) MINI_GTEST_RESULT_(::mini_gtest::Truth(true, #c, static_cast<bool>(c)), )
#define EXPECT_FALSE(c) MINI_GTEST_RESULT_(::mini_gtest::Truth(false, #c, static_cast<bool>(c)), )
#define ASSERT_TRUE(c) MINI_GTEST_RESULT_(::mini_gtest::Truth(true, #c, static_cast<bool>(c)), return)
#define ASSERT_FALSE(c) MINI_GTEST_RESULT_(::mini_gtest::Truth(false, #c, static_cast<bool>(c)), return)
#define GTEST_SKIP() return ::mini_gtest::Reporter{__FILE__, __LINE__, "skipped", true} = ::mini_gtest::Message()

#define MINI_GTEST_TEST_(suite, name, base)                                                          \
  class suite##_##name##_Test : public base {                                                        \
   public:                                                                                           \
    void TestBody() override;                                                                        \
  };                                                                                                 \
  [[maybe_unused]] static const bool suite##_##name##_registered = [] {                              \
    ::mini_gtest::Register(#suite, #name, [] { return static_cast<::testing::Test*>(new suite##_##name##_Test); }); \
    return true;                                                                                     \
  }();                                                                                               \
  void suite##_##name##_Test::TestBody()

#define TEST(suite, name) MINI_GTEST_TEST_(suite, name, ::testing::Test)

#define TEST_P(fixture, name)                                                                        \
  class fixture##_##name##_Test : public fixture {                                                   \
   public:                                                                                           \
    void TestBody() override;                                                                        \
  };                                                                                                 \
  [[maybe_unused]] static const bool fixture##_##name##_pattern = ::mini_gtest::AddPattern<fixture>( \
      #name, [] { return static_cast<fixture*>(new fixture##_##name##_Test); });                     \
  void fixture##_##name##_Test::TestBody()

#define MINI_GTEST_INSTANTIATE_(prefix, fixture, values, namer, ...)                                 \
  [[maybe_unused]] static const bool prefix##_##fixture##_instantiated =                             \
      ::mini_gtest::Instantiate<fixture>(#prefix, #fixture, values, namer)
#define INSTANTIATE_TEST_SUITE_P(prefix, fixture, ...) \
  MINI_GTEST_INSTANTIATE_(prefix, fixture, __VA_ARGS__, ::mini_gtest::cIndexNamer{}, unused)
#define TEST_F(fixture, name) MINI_GTEST_TEST_(fixture, name, fixture)
