/*
 * Checks that a localisation key set on a view or navigation item becomes translated text on a
 * later turn of the main queue. allSubjects() wraps five kinds of object in the same three
 * functions, so one loop body can test them all, and drain() marks the moment when queued changes
 * happen. The fixture redirects process-wide state, such as the home directory, user defaults,
 * bundles and languages, to test data and undoes this afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Util/Localize.h"
#include "Util/LocalizeKey.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/Locale.h"
#include "foundation/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util2_localize_key_test {

namespace fs = std::filesystem;
using Text = std::optional<std::string>;

// One of the five types behind a common face: show a text directly, set
// the key, read the property.
struct Subject {
    std::string name;
    std::function<void(const Text&)> show;
    std::function<void(const Text&)> setKey;
    // Goes through localizeKey(), which returns the text on show and not the key that was set.
    std::function<Text()> read;
};

// The lambdas capture their object by shared pointer, which keeps it alive after this function
// returns. Calling it again makes new objects, so no text carries over between tests.
std::vector<Subject> allSubjects() {
    auto label = ui::Label::make();
    auto button = ui::Button::make();
    auto textView = ui::TextView::make();
    auto field = ui::TextField::make();
    // The item's title is set from a plain string, so an absent text becomes "" for this subject,
    // while the others pass the optional on.
    auto item = std::make_shared<ui::NavigationItem>();
    return {
        {"label", [label](const Text& t) { label->setText(t); },
         [label](const Text& k) { qev::UILabel::setLocalizeKey(label, k); },
         [label] { return qev::UILabel::localizeKey(label); }},
        {"button", [button](const Text& t) { button->setTitle(t, ui::ControlState::normal); },
         [button](const Text& k) { qev::UIButton::setLocalizeKey(button, k); },
         [button] { return qev::UIButton::localizeKey(button); }},
        {"text view", [textView](const Text& t) { textView->setText(t); },
         [textView](const Text& k) { qev::UITextView::setLocalizeKey(textView, k); },
         [textView] { return qev::UITextView::localizeKey(textView); }},
        {"text field", [field](const Text& t) { field->setPlaceholder(t); },
         [field](const Text& k) { qev::UITextField::setLocalizeKey(field, k); },
         [field] { return qev::UITextField::localizeKey(field); }},
        {"navigation item", [item](const Text& t) { item->setTitle(t.value_or("")); },
         [item](const Text& k) { qev::UINavigationItem::setLocalizeKey(item, k); },
         [item] { return qev::UINavigationItem::localizeKey(item); }},
    };
}

// The module bundle of the localisation fixtures (Base, en, ko, zh-Hans),
// Korean chosen, a sandbox of its own, and a fresh main queue.
class LocalizeKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path fixtures = fs::path(QEV_TEST_DATA_DIR) / "qevkit" / "fixtures" / "util";
        home =
            fs::path(QEV_TEST_OUTPUT_DIR) / "util2" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left behind; a directory that does not exist
        // yet is no error.
        fs::remove_all(home);
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        foundation::Bundle::setMainBundlePath(fixtures / "Host.app");
        // Differs from the language chosen below on purpose: Korean results then show that the
        // chosen language wins over the preferred one.
        foundation::Locale::setPreferredLanguages({"en-US"});
        auto bundle = foundation::Bundle::atPath(fixtures / "QEVKit.bundle");
        // A fatal failure here makes GoogleTest skip the test body, though TearDown() still runs.
        ASSERT_TRUE(bundle);
        // The provider holds the bundle until TearDown() replaces it with nullptr.
        qev::Localize::setBundleProvider([bundle] { return bundle; });
        qev::Localize::setCurrentLanguage("ko");
        // Comes last, so that anything the steps above may have queued cannot run in a test's
        // first drain().
        dispatch::MainQueue::shared().reset();
    }
    // Drops pending work first, while the bundle it might need is still provided; queued changes
    // also hold on to their views.
    void TearDown() override {
        dispatch::MainQueue::shared().reset();
        qev::Localize::setBundleProvider(nullptr);
        foundation::Bundle::setMainBundlePath({});
        foundation::Locale::setPreferredLanguages({});
        foundation::UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
    }
    static void drain() { dispatch::MainQueue::shared().drain(); }

    fs::path home;
};

TEST_F(LocalizeKeyTest, SettingShowsTheTranslationOnALaterTurnAndReadingGivesWhatIsShown) {
    for (const Subject& s : allSubjects()) {
        SCOPED_TRACE(s.name);
        s.show("Before");
        s.setKey("Next");
        EXPECT_EQ(s.read(), Text("Before")) << "the change waits for the main queue";
        drain();
        EXPECT_EQ(s.read(), Text("다음")) << "the translation, never the key";
    }
}

TEST_F(LocalizeKeyTest, AnAbsentKeyClearsAndAKeyWithoutTranslationShowsItself) {
    for (const Subject& s : allSubjects()) {
        SCOPED_TRACE(s.name);
        s.show("Before");
        s.setKey(std::nullopt);
        drain();
        const Text cleared = s.read();
        // Some subjects may report no text and others an empty one, and both count as cleared. The
        // dereference in the message is harmless, because it is evaluated only on failure, when
        // cleared holds a text.
        EXPECT_TRUE(!cleared || cleared->empty()) << *cleared;

        // An unknown key falls back to the key itself, in contrast to an absent key, which shows
        // nothing.
        s.setKey("No such key");
        drain();
        EXPECT_EQ(s.read(), Text("No such key"));
    }
}

TEST_F(LocalizeKeyTest, TranslatesOnceWithTheLanguageOfItsTurnAndDoesNotFollowLaterChanges) {
    for (const Subject& s : allSubjects()) {
        SCOPED_TRACE(s.name);
        // The previous subject left the language at English, so it has to be set again on each
        // pass.
        qev::Localize::setCurrentLanguage("ko");
        s.setKey("Next");
        // Changed between setting the key and its turn: the result is Chinese, not Korean, so the
        // lookup happens when the queue runs and not when the key is set.
        qev::Localize::setCurrentLanguage("zh-Hans");
        drain();
        EXPECT_EQ(s.read(), Text("下一步"));
        qev::Localize::setCurrentLanguage("en");
        drain();
        EXPECT_EQ(s.read(), Text("下一步")) << "a change of language does not re-read the key";
    }
}

TEST_F(LocalizeKeyTest, TheViewIsKeptUntilItsTurnAndANullViewIsIgnored) {
    std::weak_ptr<ui::Label> weak;
    {
        auto label = ui::Label::make();
        weak = label;
        qev::UILabel::setLocalizeKey(label, "Next");
    }
    // The local pointer is gone, so only the queued change can still be holding the label.
    ASSERT_FALSE(weak.expired());
    drain();
    EXPECT_TRUE(weak.expired()) << "released once the text is set";

    qev::UILabel::setLocalizeKey(nullptr, "Next");
    qev::UIButton::setLocalizeKey(nullptr, "Next");
    // Null views must not leave work in the queue that touches them; reading from one gives
    // nullopt.
    drain();
    EXPECT_EQ(qev::UILabel::localizeKey(nullptr), std::nullopt);
    EXPECT_EQ(qev::UITextField::localizeKey(nullptr), std::nullopt);
}

}  // namespace util2_localize_key_test
