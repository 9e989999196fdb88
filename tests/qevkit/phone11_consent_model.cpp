// The consent sheet's model: the all and essential states that follow the
// ticks, and the document step of an arrow.

#include <memory>
#include <string>
#include <vector>

#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewModel.h"
#include "phone11_support.h"

namespace {

using qev::PhoneAuthAgreementViewModel;

// Feeds ticks and taps straight into the consent model's relays and reads the derived states and
// recorded steps, with no screen involved. Services are set before ticks or taps are sent; the
// last test reads the row lookup and the texts without them.
class ConsentModelTest : public phone11test::PhoneTest {};

TEST_F(ConsentModelTest, AllAndEssentialFollowTheTicks) {
    struct Case {
        bool usage, privacy, marketing;
        bool all, essential;
    };
    // One model runs through the whole table, so each case also starts from the ticks of the one
    // before. Essential needs usage and privacy, while all needs marketing too: true, true, false
    // gives essential but not all.
    const std::vector<Case> cases = {
        {false, false, false, false, false}, {true, false, false, false, false}, {true, true, false, false, true},
        {false, true, true, false, false},   {true, false, true, false, false},  {true, true, true, true, true},
    };
    auto vm = std::make_shared<PhoneAuthAgreementViewModel>();
    vm->setServices(phone11test::phoneServices());
    ASSERT_EQ(vm->agreements().size(), 3u);
    for (const auto& c : cases) {
        vm->agreements()[0].second.accept(c.usage);
        vm->agreements()[1].second.accept(c.privacy);
        vm->agreements()[2].second.accept(c.marketing);
        EXPECT_EQ(vm->isAgreedAll().value(), c.all) << c.usage << c.privacy << c.marketing;
        EXPECT_EQ(vm->isAgreedEssentialAll().value(), c.essential) << c.usage << c.privacy << c.marketing;
        // Equal is not the same as agreed: with three unticked rows this is true while isAgreedAll
        // is false.
        EXPECT_EQ(vm->agreementsAllEqual(), c.usage == c.privacy && c.privacy == c.marketing);
    }
}

TEST_F(ConsentModelTest, AnArrowAsksForItsAgreementsDocuments) {
    auto vm = std::make_shared<PhoneAuthAgreementViewModel>();
    vm->setServices(phone11test::phoneServices());
    phone11test::StepRecorder steps(*vm);
    vm->tappedAgreement().accept(qev::K::Agreement::privacy);
    vm->tappedNextButton().accept({});
    // The single step comes from the arrow; the Next tap after it must add none.
    ASSERT_EQ(steps.steps.size(), 1u);
    const auto* step = steps.steps[0].as<qev::PhoneAuthStep>();
    ASSERT_TRUE(step && step->agreement());
    EXPECT_EQ(*step->agreement(), qev::K::Agreement(qev::K::Agreement::privacy));
}

TEST_F(ConsentModelTest, TheRowsAreFoundByCode) {
    PhoneAuthAgreementViewModel vm;
    EXPECT_TRUE(vm.agreement("marketing").has_value());
    // An unknown code gives an empty optional, so callers have to check before using the row.
    EXPECT_FALSE(vm.agreement("unknown").has_value());
    EXPECT_EQ(vm.title(), "휴대폰 인증을 하려면\n동의가 필요해요");
    EXPECT_EQ(vm.nextButtonTitle().value(), std::optional<std::string>("Confirm"));
}

}  // namespace
