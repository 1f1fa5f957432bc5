// The unit checks before an analysis: which notations compare, how a mismatch
// is settled in the window and in velmora-cli, and the refusal of a spectrum
// that states no unit.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "prepare/unit_checks.h"
#include "test_support.h"

namespace {

class UnitChecksTest : public VelmoraTest {
 protected:
  // UnitChecks outlives a test, so the mode goes back to Ask here. Otherwise the last mode set,
  // such as Force, would decide mismatches in whichever test runs next.
  void TearDown() override {
    UnitChecks = UnitCheckMode::Ask;
    VelmoraTest::TearDown();
  }
};

TEST_F(UnitChecksTest, NotationsCompareByTheUnitTheyName) {
  struct Case {
    const char *a, *b;
    // Spelling, case and brackets do not matter, just the unit named. If either side names no
    // recognised unit the answer is Unknown rather than Different, even when the texts differ.
    NotationMatch match;
  } cases[] = {
      {"Delta Epsilon", "Delta epsilon (M-1 cm-1)", NotationMatch::Same},
      {"CD (mdeg)", "CD[mdeg]", NotationMatch::Same},
      {"CD (mdeg)", "Delta epsilon", NotationMatch::Different},
      {"Mean residue ellipticity", "Delta epsilon", NotationMatch::Different},
      {"Mol.Ellip.", "Mean residue ellipticity", NotationMatch::Different},
      {"", "Delta epsilon", NotationMatch::Unknown},
      {"Unknown", "CD (mdeg)", NotationMatch::Unknown},
      {"Delta Eps.(LD)", "Delta epsilon", NotationMatch::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(CompareNotations(c.a, c.b), c.match);
    // Swapping the two notations must not change the verdict.
    EXPECT_EQ(CompareNotations(c.b, c.a), c.match);
  }
}

// The window asks (Yes goes on, No stops); velmora-cli refuses and names
// --force, or goes on with --force after saying so.
TEST_F(UnitChecksTest, AMismatchIsSettledAsTheModeSays) {
  const std::string text = NotationMismatchText("spectrum", "CD (mdeg)", "data matrix", "Delta epsilon");
  EXPECT_EQ(text, "The spectrum is in \"CD (mdeg)\", the data matrix in \"Delta epsilon\": the results would compare "
                  "values in two different units.");
  struct Case {
    UnitCheckMode mode;
    // Decides just in Ask mode, where there are two buttons. Refuse and Force both get Ok, and the
    // mode alone settles whether the analysis goes on.
    MessageResult answer;
    bool goesOn;
    MessageButtons buttons;
    MessageIcon icon;
    const char* tail;
  } cases[] = {
      {UnitCheckMode::Ask, MessageResult::Yes, true, MessageButtons::YesNo, MessageIcon::Warning, "\n\nGo on anyway?"},
      {UnitCheckMode::Ask, MessageResult::No, false, MessageButtons::YesNo, MessageIcon::Warning, "\n\nGo on anyway?"},
      {UnitCheckMode::Refuse, MessageResult::Ok, false, MessageButtons::Ok, MessageIcon::Error,
       "\nConvert one of them first, or run with --force to go on anyway."},
      {UnitCheckMode::Force, MessageResult::Ok, true, MessageButtons::Ok, MessageIcon::Warning,
       "\nGoing on as --force asks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // Drops the previous row's message, so the count of one and the index 0 below refer to this
    // call.
    headless::ResetMessages();
    UnitChecks = c.mode;
    // Queued before the call, because the message is answered while ConfirmUnitMismatch is still
    // running.
    headless::QueueMessageAnswer(c.answer);
    EXPECT_EQ(ConfirmUnitMismatch(text, "Mixfit job control"), c.goesOn);
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    const headless::RecordedMessage& m = headless::RecordedMessages()[0];
    EXPECT_EQ(m.caption, "Mixfit job control");
    EXPECT_EQ(m.text, text + c.tail);
    EXPECT_EQ(m.buttons, c.buttons);
    EXPECT_EQ(m.icon, c.icon);
  }
}

TEST_F(UnitChecksTest, NoUnitIsAssumedForASpectrumThatStatesNone) {
  CdUnit unit = CdUnit::Mdeg;
  std::string message;
  // The leading false says that no unit was chosen, so the Mdeg beside it is ignored and the
  // notation decides. With true, as in the next call, the chosen unit wins even over a notation of
  // "Unknown".
  EXPECT_TRUE(AnalysisInputUnit(false, CdUnit::Mdeg, "Mean residue ellipticity", "with --from", &unit, &message));
  EXPECT_EQ(unit, CdUnit::MeanResidueEllipticity);
  EXPECT_TRUE(AnalysisInputUnit(true, CdUnit::DeltaA, "Unknown", "with --from", &unit, &message));
  EXPECT_EQ(unit, CdUnit::DeltaA);
  // With neither a choice nor a readable notation the call fails; the Mdeg passed along does not
  // serve as a fallback.
  EXPECT_FALSE(AnalysisInputUnit(false, CdUnit::Mdeg, "Unknown", "with --from", &unit, &message));
  EXPECT_EQ(message, "The data notation \"Unknown\" names no unit of circular dichroism. No unit is assumed: name the "
                     "one it is in with --from.");
  // The hint closes the message, so the caller can point to its own way of naming the unit. An
  // empty notation gets a different first sentence, as there is no text to quote.
  EXPECT_FALSE(AnalysisInputUnit(false, CdUnit::Mdeg, "", "in the list", &unit, &message));
  EXPECT_EQ(message, "The spectrum states no unit. No unit is assumed: name the one it is in in the list.");
}

}  // namespace
