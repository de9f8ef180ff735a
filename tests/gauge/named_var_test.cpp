// cNamedVar: which operation registers, which only looks up, and what unresolved ids do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hostlink/named_var.h"
#include "support/fake_host.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kName = "kzo_test_var";
constexpr int32_t kHostId = 1;    // the id the host gives kName (its first variable)
constexpr double kHostValue = 2.5;
constexpr double kWritten = 7.0;

enum class eOp { Register, Bind, SetByName, Resolve, Read, Write };

struct cNamedVarCase {
  const char* label;
  eOp op;
  int32_t idBefore;
  bool named;            // the binding holds kName before the operation
  bool hostHolds;        // the host holds kName at kHostValue before the operation
  bool registerAnswersZero;
  bool lookupsFail;
  int calls;             // the operation is called this many times
  Names registered;
  Names lookedUp;
  int32_t idAfter;
  double valueAfter;     // the binding's value
  bool hostHoldsAfter;
  double hostValueAfter;
};
void PrintTo(const cNamedVarCase& c, std::ostream* os) { *os << c.label; }

const Names N1 = {kName};
const Names N2 = {kName, kName};

const cNamedVarCase kCases[] = {
    {"RegisterNewName", eOp::Register, -1, false, false, false, false, 1, N1, {}, kHostId, 0.0, true, 0.0},
    {"RegisterReadsTheHostsValue", eOp::Register, -1, false, true, false, false, 1, N1, {}, kHostId, kHostValue, true,
     kHostValue},
    {"RegisterAnsweredZeroLooksUp", eOp::Register, -1, false, true, true, false, 1, N1, N1, kHostId, kHostValue, true,
     kHostValue},
    {"RegisterAnsweredZeroAndLookupFails", eOp::Register, -1, false, true, true, true, 1, N1, N1, -1, 0.0, true,
     kHostValue},
    {"BindNewRegistersThenLooksUp", eOp::Bind, -1, false, false, false, false, 1, N1, N1, kHostId, 0.0, true, 0.0},
    {"BindOnIdZeroRegistersAgain", eOp::Bind, 0, false, true, false, false, 1, N1, N1, kHostId, 0.0, true, kHostValue},
    {"BindResolvedOnlyLooksUp", eOp::Bind, 5, false, true, false, false, 1, {}, N1, kHostId, 0.0, true, kHostValue},
    {"BindWhileLookupsFail", eOp::Bind, -1, false, false, false, true, 1, N1, N1, -1, 0.0, true, 0.0},
    {"SetByNameNewRegisters", eOp::SetByName, -1, false, false, false, false, 1, N1, N1, kHostId, 0.0, true, kWritten},
    {"SetByNameOnIdZeroOnlyLooksUp", eOp::SetByName, 0, false, true, false, false, 1, {}, N1, kHostId, 0.0, true,
     kWritten},
    {"SetByNameOnIdZeroCreatesNothing", eOp::SetByName, 0, false, false, false, false, 1, {}, N1, -1, 0.0, false, 0.0},
    {"SetByNameResolvedLooksUpAgain", eOp::SetByName, kHostId, false, true, false, false, 1, {}, N1, kHostId, 0.0,
     true, kWritten},
    {"ResolveNeverNamedLooksUpEmptyName", eOp::Resolve, -1, false, true, false, false, 1, {}, {""}, -1, 0.0, true,
     kHostValue},
    {"ResolveNamed", eOp::Resolve, -1, true, true, false, false, 1, {}, N1, kHostId, 0.0, true, kHostValue},
    {"ReadUnresolvedLooksUpEveryTime", eOp::Read, -1, true, true, false, true, 2, {}, N2, -1, 0.0, true, kHostValue},
    {"ReadOnIdZeroLooksUp", eOp::Read, 0, true, true, false, false, 1, {}, N1, kHostId, kHostValue, true, kHostValue},
    {"ReadResolvedDoesNotLookUp", eOp::Read, kHostId, true, true, false, false, 2, {}, {}, kHostId, kHostValue, true,
     kHostValue},
    {"WriteUnresolvedLooksUpEveryTime", eOp::Write, -1, true, true, false, true, 2, {}, N2, -1, 0.0, true, kHostValue},
    {"WriteLooksUpOnceThenSets", eOp::Write, -1, true, true, false, false, 2, {}, N1, kHostId, 0.0, true, kWritten},
};

class NamedVar : public ::testing::TestWithParam<cNamedVarCase> {};

TEST_P(NamedVar, Operation) {
  const cNamedVarCase& c = GetParam();
  cFakeHost host;
  if (c.hostHolds) host.Set(kName, kHostValue);
  host.registerAnswersZero = c.registerAnswersZero;
  host.lookupsFail = c.lookupsFail;
  cNamedVar var;
  var.id = c.idBefore;
  if (c.named) var.name.Set(kName);

  for (int i = 0; i < c.calls; ++i) {
    switch (c.op) {
      case eOp::Register:
        EXPECT_EQ(var.Register(kName), 0);
        break;
      case eOp::Bind: {
        int32_t id = var.Bind(kName);
        EXPECT_EQ(id, var.id);
        break;
      }
      case eOp::SetByName:
        EXPECT_EQ(var.SetByName(kName, kWritten), 0);
        break;
      case eOp::Resolve: {
        int32_t id = var.Resolve();
        EXPECT_EQ(id, var.id);
        break;
      }
      case eOp::Read: {
        double value = var.Read();
        EXPECT_EQ(value, var.value);
        break;
      }
      case eOp::Write:
        EXPECT_EQ(var.Write(kWritten), 0);
        break;
    }
  }
  EXPECT_EQ(host.registered, c.registered);
  EXPECT_EQ(host.lookedUp, c.lookedUp);
  EXPECT_EQ(var.id, c.idAfter);
  EXPECT_EQ(var.value, c.valueAfter);
  EXPECT_EQ(host.Has(kName), c.hostHoldsAfter);
  EXPECT_EQ(host.Get(kName), c.hostValueAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedVar, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(NamedVarWrite, LeavesValueAndReadReturnsWhatTheHostStored) {
  cFakeHost host;
  host.Set(kName, kHostValue);
  cNamedVar var;
  var.Register(kName);
  EXPECT_EQ(var.value, kHostValue);
  var.Write(kWritten);
  EXPECT_EQ(var.value, kHostValue);
  EXPECT_EQ(var.Read(), kWritten);

  // A host that drops the write (the name is not held): the read gives the host's 0.0.
  cNamedVar lost;
  lost.name.Set("kzo_not_held");
  lost.Write(kWritten);
  EXPECT_EQ(lost.Read(), 0.0);
}

TEST(NamedVarName, IsCopiedWholeAndCutAtItsCapacity) {
  cFakeHost host;
  const std::string longest(129, 'v');
  cNamedVar var;
  var.Register(longest.c_str());
  EXPECT_EQ(std::string(var.name.c_str()), longest);
  EXPECT_TRUE(host.Has(longest));

  const std::string tooLong(400, 'w');
  var.Bind(tooLong.c_str());
  EXPECT_EQ(std::string(var.name.c_str()), tooLong.substr(0, 259));
}

}  // namespace
