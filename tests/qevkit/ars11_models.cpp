// The two ARS view models: Next asks for a calling screen with the number
// shown, and the Next titles stay keys so they follow the language.

#include <memory>
#include <string>
#include <vector>

#include "Manager/Navigation/Flow/ARSAuthStep.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewModel.h"
#include "ViewContrller/ARSAuth/RecieveCallViewModel.h"
#include "phone11_support.h"

namespace {

class ARSModelTest : public phone11test::PhoneTest {};

// Steps of other kinds are skipped, so the result says which numbers were asked for, not how many
// steps were sent.
std::vector<std::string> authNumbers(const phone11test::StepRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& s : recorder.steps) {
        if (const auto* step = s.as<qev::ARSAuthStep>()) out.push_back(step->authNumber());
    }
    return out;
}

// The owner and phone number don't feed the number asked for: "67" appears nowhere in 01012345068.
// Two taps give two equal steps, so Next isn't spent by its first use.
TEST_F(ARSModelTest, IntroductionNextAsksForTheCallingScreenWithSixtySeven) {
    auto vm = std::make_shared<qev::RecieveCallViewModel>("김큐이", "01012345068");
    vm->setServices(phone11test::arsServices());
    phone11test::StepRecorder steps(*vm);
    vm->tappedNextButton().accept({});
    vm->tappedNextButton().accept({});
    EXPECT_EQ(steps.names(), (std::vector<std::string>{"ARSAuthStep.authViaCall", "ARSAuthStep.authViaCall"}));
    EXPECT_EQ(authNumbers(steps), (std::vector<std::string>{"67", "67"}));
    EXPECT_TRUE(vm->isAvailableToNext().value());
    EXPECT_FLOAT_EQ(vm->progress().value(), 1.0f / 3);
}

// Three taps leave one recorded number. The first sends "67"; the empty string and then nullopt
// each make the following tap send nothing, so both count as having no number.
TEST_F(ARSModelTest, CallingNextRepeatsItsNumberAndAnEmptyNumberAsksForNothing) {
    auto vm = std::make_shared<qev::AuthViaCallViewModel>("67");
    vm->setServices(phone11test::arsServices());
    phone11test::StepRecorder steps(*vm);
    vm->tappedNextButton().accept({});
    vm->authNumber().accept(std::string());
    vm->tappedNextButton().accept({});
    vm->authNumber().accept(std::nullopt);
    vm->tappedNextButton().accept({});
    EXPECT_EQ(authNumbers(steps), (std::vector<std::string>{"67"}));
    EXPECT_FALSE(vm->isAvailableToNext().value());
    EXPECT_FLOAT_EQ(vm->progress().value(), 2.0f / 3);
}

TEST_F(ARSModelTest, NextTitlesAreKeptAsKeys) {
    // Made in a language whose translation differs from the key.
    qev::Localize::setCurrentLanguage("ko");
    // A title translated at construction would already hold the Korean text here, and the later
    // comparison with the key would fail.
    qev::RecieveCallViewModel intro("김큐이", "01012345068");
    qev::Localize::setCurrentLanguage("en");
    // This key is itself Korean, so the model is made after the switch to English. Made under
    // "ko", a title translated too early could equal its key and go unnoticed.
    qev::AuthViaCallViewModel calling("67");
    EXPECT_EQ(intro.nextButtonTitle().value(), std::optional<std::string>("Proceed verification"));
    EXPECT_EQ(calling.nextButtonTitle().value(), std::optional<std::string>("ARS 인증 완료"));
}

}  // namespace
