// The personal-data form's phone field, edit by edit, on the real screen and
// its view model: the input is a list of edits, each a byte and what it
// needs after it:
//   byte % 4 == 0   a key (byte / 4 picks it among digits, full-width
//                   digits, separators, a letter, an emoji)
//   byte % 4 == 1   1 to 3 backspaces
//   byte % 4 == 2   the next (byte / 4) % 16 bytes inserted as typed text
//   byte % 4 == 3   the same bytes pasted
// After every edit: the field holds at most 13 characters, digits and
// blanks only, grouped as it would group them again, its digits are the
// ones the edit leaves (none lost but those past a full field), and the view
// model holds exactly what the field shows. Then a whole mobile number made
// from the input's first bytes, written one of five ways, is pasted and
// typed: the field shows its digits grouped and the phone check passes.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "Define/UIFont.h"
#include "Harness.h"
#include "Manager/Navigation/SharedServices.h"
#include "Util/FieldText.h"
#include "Util/Format/PhoneFormat.h"
#include "Util/Localize.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Text.h"
#include "ui/Device.h"

namespace {

using foundation::Text;
using qev::InputPersonalInfoViewController;
using qev::InputPersonalInfoViewModel;
constexpr std::size_t limit = InputPersonalInfoViewController::phoneLimit;

// One form for the whole run: each input starts from a cleared field (the
// field's text is all the state its edits depend on).
struct Form {
    Form() {
        fuzz::silenceLogger();
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock(0.0);
        ui::Device::current().reset();
        std::error_code error;
        home = std::filesystem::temp_directory_path(error) / ("qev-fuzz-phonefield-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home, error);
        foundation::Application::setHomeDirectory(home);
        qev::UIFont::registerFontsIfNeeded();
        qev::Localize::setCurrentLanguage("ko");
        viewModel = std::make_shared<InputPersonalInfoViewModel>();
        screen = InputPersonalInfoViewController::instantiate(viewModel, qev::sharedServices<qev::PhoneAuthServices>());
        screen->view();  // loads the screen: its fields and bindings
    }
    ~Form() {
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }
    std::filesystem::path home;
    std::shared_ptr<InputPersonalInfoViewModel> viewModel;
    std::shared_ptr<InputPersonalInfoViewController> screen;
};

Form& form() {
    static Form shared;
    return shared;
}

const std::array<const char*, 16> keys = {"0",  "1", "2", "5", "7", "9", "０", "１",
                                          "９", "-", " ", ".", "(", "a", "😀",  "ㄱ"};

std::string shownBy(const InputPersonalInfoViewController& screen) {
    return screen.phoneNumberTextField()->textField()->text();
}

// What the field must show after an edit that leaves `text` in it.
std::string expected(const std::string& text) {
    qev::PhoneFormat format(" ");
    return qev::FieldText::phoneText(format, text, limit);
}

void checkField(const Form& f, const std::string& wanted) {
    const std::string shown = shownBy(*f.screen);
    fuzz::check(shown == wanted, "the field shows its digits grouped as typed, none lost");
    fuzz::check(Text::characterCount(shown) <= limit, "the field holds at most 13 characters");
    fuzz::check(qev::FieldText::digits(shown).size() + std::count(shown.begin(), shown.end(), ' ') == shown.size(),
                "the field holds digits and blanks only");
    fuzz::check(expected(shown) == shown, "the grouping is stable");
    fuzz::check(f.viewModel->phoneNumber().value().value_or("") == shown, "the view model holds what is shown");
}

void checkMobile(const Form& f, const std::string& number) {
    const std::string shown = shownBy(*f.screen);
    fuzz::check(qev::FieldText::digits(shown) == number, "a whole mobile number is kept whole");
    fuzz::check(f.viewModel->phoneNumber().value().value_or("") == shown, "the view model holds what is shown");
    fuzz::check(InputPersonalInfoViewModel::phoneCheck(f.viewModel->phoneNumber().value()) == true,
                "a whole mobile number passes the phone check");
}

}  // namespace

QEV_FUZZ_HARNESS(phonefield) {
    Form& f = form();
    auto field = f.screen->phoneNumberTextField()->textField();
    field->clear();
    checkField(f, "");

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        const std::string before = shownBy(*f.screen);
        switch (op % 4) {
            case 0: {
                const std::string key = keys[(op / 4) % keys.size()];
                field->insertText(key);
                checkField(f, expected(before + key));
                break;
            }
            case 1: {
                std::string left = before;
                for (int i = 0; i <= (op / 4) % 3; ++i) {
                    field->deleteBackward();
                    const auto bounds = Text::characterBoundaries(left);
                    if (bounds.size() > 1) left.resize(bounds[bounds.size() - 2]);
                    checkField(f, expected(left));
                    left = shownBy(*f.screen);
                }
                break;
            }
            default: {
                const std::size_t length = std::min<std::size_t>((op / 4) % 16, size - at);
                const std::string text = Text::repairingUTF8(fuzz::text(data + at, length));
                at += length;
                if (op % 4 == 2) {
                    field->insertText(text);
                } else {
                    field->paste(text);
                }
                checkField(f, expected(before + text));
                break;
            }
        }
    }

    // A whole mobile number, 01X and eight digits, as a person might paste
    // or type it.
    std::string number = std::string("01") + "016789"[size > 0 ? data[0] % 6 : 0];
    for (std::size_t i = 0; i < 8; ++i)
        number.push_back(static_cast<char>('0' + (i + 1 < size ? data[i + 1] % 10 : 0)));
    static const char* const fullWidth[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string written;
    const int style = size > 9 ? data[9] % 5 : 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (style == 1 && (i == 3 || i == 7)) written += "-";
        if (style == 3 && (i == 3 || i == 7)) written += " ";
        if (style == 4 && i == 0) written += "(";
        if (style == 4 && i == 3) written += ") ";
        if (style == 4 && i == 7) written += ".";
        written += style == 2 ? std::string(fullWidth[number[i] - '0']) : std::string(1, number[i]);
    }
    field->clear();
    field->paste(written);
    checkMobile(f, number);
    field->clear();
    const auto bounds = Text::characterBoundaries(written);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        field->insertText(written.substr(bounds[i], bounds[i + 1] - bounds[i]));
    checkMobile(f, number);
    // What the screen started on the main queue (the settling delays, the
    // reveal) runs now, not across inputs.
    dispatch::MainQueue::shared().advance(1);
}
