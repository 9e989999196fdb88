/*
 * Builds the host's root screen in code and connects it to the module. viewDidLoad creates the
 * labels, the card and the buttons, lays them out and subscribes to the module's language change;
 * the labels exist only from then on, so the methods that write to them later test for null first.
 * A button tap goes through launch or gotoSettings, which put the module's root stepper back
 * before making the entry call. startJourney goes the other way: it keeps the module's stepper in
 * moduleStepper_ and installs one of the host's. That field is null until the first such journey.
 */
#include "HostViewController.h"

#include "Define/Configuration.h"
#include "Define/UIFont.h"
#include "Interface/QEV.h"
#include "JourneyStepper.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Util/Localize.h"
#include "ui/ConstraintMaker.h"

namespace host {

namespace {

// The host's look: colours of its own, as any application has (only the
// faces are the module's), each with a light and a dark member; every text
// colour reads at 4.5:1 or more on the background it is drawn on in its
// style (the audit checks the host screen like any other).
gfx::Color hostColor(const char* light, const char* dark) {
    // Both results are dereferenced without a check, so each string must parse as a hex colour;
    // the callers here pass literals.
    return gfx::Color::dynamic(*gfx::Color::fromHex(light), *gfx::Color::fromHex(dark));
}

gfx::Color hostBackground() {
    return hostColor("#FFFFFF", "#212123");
}

gfx::Color hostCardBackground() {
    return hostColor("#F7F7F7", "#2C2C2E");
}

gfx::Color hostPrimaryText() {
    return hostColor("#1A1A1A", "#FFFFFF");
}

// 4.95:1 on the light card, 5.35:1 on the dark one.
gfx::Color hostSecondaryText() {
    return hostColor("#6B6B70", "#A0A0A5");
}

// The eyebrow's green; white reads on its light member at 4.98:1 (Launch).
gfx::Color hostGreen() {
    return hostColor("#23803A", "#5FD37A");
}

gfx::Color hostWarning() {
    return hostColor("#C0162F", "#FF7A88");
}

gfx::Color hostSeparator() {
    // This also fills the Settings button, so a new value must suit the titles drawn there,
    // hostPrimaryText and, while pressed, hostSecondaryText.
    return hostColor("#F0F0F0", "#3A3A3C");
}

std::shared_ptr<ui::Label> hostLabel(const gfx::Font& font, const gfx::Color& color, const std::string& id) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextColor(color);
    label->setAccessibilityIdentifier(id);
    return label;
}

}  // namespace

HostViewController::HostViewController() {
    setTitle("Host");
}

HostViewController::~HostViewController() {
    // The observer is registered in viewDidLoad, so a controller whose view never loaded has
    // nothing to remove.
    if (languageObserver_.isValid()) foundation::NotificationCenter::defaultCenter().removeObserver(languageObserver_);
}

void HostViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(hostBackground());

    eyebrowLabel_ = hostLabel(qev::UIFont::B6_12(), hostGreen(), "host.eyebrow");
    eyebrowLabel_->setText("QEVKIT EXAMPLE HOST");
    titleLabel_ = hostLabel(qev::UIFont::B0_34(), hostPrimaryText(), "host.title");
    titleLabel_->setText("Host app");
    subtitleLabel_ = hostLabel(qev::UIFont::R2_15(), hostSecondaryText(), "host.subtitle");
    subtitleLabel_->setNumberOfLines(0);
    subtitleLabel_->setText(
        "This screen belongs to the host application. Each button hands the window to one of the "
        "module's journeys, which gives it back when done.");
    // makeCard also creates configurationLabel_ and languageLabel_. It has to run before
    // updateLanguage below, which returns early without the language label and would leave the row
    // blank.
    card_ = makeCard();
    reportLabel_ = hostLabel(qev::UIFont::M3_12(), hostWarning(), "host.report");
    reportLabel_->setNumberOfLines(0);
    reportLabel_->setTextAlignment(gfx::TextAlignment::center);
    reportLabel_->setHidden(true);
    launchButton_ = makeButton("Launch", true);
    launchButton_->setAccessibilityIdentifier("host.launch");
    settingsButton_ = makeButton("Settings", false);
    settingsButton_->setAccessibilityIdentifier("host.settings");

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             eyebrowLabel_, titleLabel_, subtitleLabel_, card_, reportLabel_, launchButton_, settingsButton_}) {
        // Every view joins the tree before any constraint is made, because the constraints refer
        // to the superview and to sibling views.
        root->addSubview(v);
    }

    const auto safe = root->safeAreaLayoutGuide();
    eyebrowLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safe->top()).offset(40);
        make.left.right.equalToSuperview().inset(24);
    });
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(eyebrowLabel_->bottom()).offset(8);
        make.left.right.equalToSuperview().inset(24);
    });
    subtitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(titleLabel_->bottom()).offset(12);
        make.left.right.equalToSuperview().inset(24);
    });
    card_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(subtitleLabel_->bottom()).offset(32);
        make.left.right.equalToSuperview().inset(24);
    });
    settingsButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The lower half is stacked upwards from the safe area's bottom, hence the negative
        // offsets. Settings covers 16 to 72 points above it, Launch 84 to 140, and the report's
        // bottom edge sits at 156.
        make.bottom.equalTo(safe->bottom()).offset(-16);
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(56);
    });
    launchButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(settingsButton_->top()).offset(-12);
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(56);
    });
    // Only the bottom and the sides are fixed, so a report of several lines grows upwards, away
    // from the buttons.
    reportLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom.equalTo(launchButton_->top()).offset(-16);
        make.left.right.equalToSuperview().inset(32);
    });

    // Buttons hold their controller weakly: the window owns the screen.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // weak_from_this gives a pointer to the base class, so the cast restores the real type; once
    // the controller is gone it yields null and the callbacks do nothing. This cannot move to the
    // constructor, where no shared_ptr owns the object yet.
    auto self = [weak] { return std::static_pointer_cast<HostViewController>(weak.lock()); };
    launchButton_->addAction(
        [self] {
            if (auto me = self()) me->launch();
        },
        ui::ControlEvent::touchUpInside);
    settingsButton_->addAction(
        [self] {
            if (auto me = self()) me->gotoSettings();
        },
        ui::ControlEvent::touchUpInside);

    // The language can change without this screen taking part, for instance from a script's
    // language command, so the label follows the notification.
    languageObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        qev::QEVLanguageChangeNotification, [self](const foundation::Notification&) {
            if (auto me = self()) me->updateLanguage();
        });
    // The notification tells only of later changes; this call fills in the language in force now.
    updateLanguage();
}

std::shared_ptr<ui::View> HostViewController::makeCard() {
    auto card = ui::View::make();
    card->setBackgroundColor(hostCardBackground());
    card->layer()->setCornerRadius(16);

    configurationLabel_ = hostLabel(qev::UIFont::B4_15(), hostPrimaryText(), "host.configuration");
    // Read once, when the view loads; nothing refreshes this label afterwards.
    configurationLabel_->setText(qev::rawValue(qev::Configuration().environment()));
    configurationLabel_->setTextAlignment(gfx::TextAlignment::right);
    languageLabel_ = hostLabel(qev::UIFont::B4_15(), hostPrimaryText(), "host.language");
    languageLabel_->setTextAlignment(gfx::TextAlignment::right);
    auto configurationTitle = hostLabel(qev::UIFont::R2_15(), hostSecondaryText(), "");
    configurationTitle->setText("Configuration");
    auto languageTitle = hostLabel(qev::UIFont::R2_15(), hostSecondaryText(), "");
    languageTitle->setText("Language");
    auto separator = ui::View::make();
    separator->setBackgroundColor(hostSeparator());

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{configurationTitle, configurationLabel_,
                                                                          separator, languageTitle, languageLabel_}) {
        card->addSubview(v);
    }
    configurationTitle->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(18);
        make.left.equalToSuperview().offset(20);
    });
    configurationLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY.equalTo(configurationTitle->centerY());
        make.right.equalToSuperview().offset(-20);
    });
    separator->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(configurationTitle->bottom()).offset(18);
        make.left.right.equalToSuperview().inset(20);
        make.height.equalTo(1);
    });
    languageTitle->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(separator->bottom()).offset(18);
        make.left.equalToSuperview().offset(20);
        // This closes the vertical chain from the card's top to its bottom, which is what gives
        // the card a height, as viewDidLoad sets none. With titles 20 points high it comes to 18 +
        // 20 + 18 + 1 + 18 + 20 + 18 = 113 points.
        make.bottom.equalToSuperview().offset(-18);
    });
    languageLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY.equalTo(languageTitle->centerY());
        make.right.equalToSuperview().offset(-20);
    });
    return card;
}

std::shared_ptr<ui::Button> HostViewController::makeButton(const std::string& title, bool primary) {
    auto button = ui::Button::make(ui::ButtonType::custom);
    // The font first: a title set before it would be measured in the
    // button's default face, loading the CJK system face for nothing.
    button->titleLabel()->setFont(qev::UIFont::B3_17());
    button->setTitle(title, ui::ControlState::normal);
    if (primary) {
        // The light green in both styles: white on the dark member would not read.
        button->setBackgroundColor(*gfx::Color::fromHex("#23803A"));
        button->setTitleColor(gfx::Color::white(), ui::ControlState::normal);
        // Only the title changes while the button is pressed; the background has no highlighted
        // variant.
        button->setTitleColor(gfx::Color::white().withAlphaComponent(0.6), ui::ControlState::highlighted);
    } else {
        button->setBackgroundColor(hostSeparator());
        button->setTitleColor(hostPrimaryText(), ui::ControlState::normal);
        button->setTitleColor(hostSecondaryText(), ui::ControlState::highlighted);
    }
    button->layer()->setCornerRadius(14);
    return button;
}

void HostViewController::startJourney(const qev::QEVStep& rootStep) {
    auto& navigation = qev::NavigationManager::shared();
    // Saved only the first time. After a "phone" journey the installed stepper is already a
    // JourneyStepper, and saving again for "bank" would lose the module's own. Holding it here
    // also keeps it alive while it is replaced.
    if (!moduleStepper_) moduleStepper_ = navigation.appStepper();
    // The root step is fixed when a JourneyStepper is made, so each journey gets a new one. It
    // must be installed before launch, which would otherwise start from the stepper left there
    // before.
    navigation.setAppStepper(std::make_shared<JourneyStepper>(navigation.qevServices(), rootStep));
    qev::QEV::shared().launch();
}

void HostViewController::useModuleStepper() {
    // Null means startJourney never ran, so this screen has not replaced the module's stepper. The
    // field is not cleared after use, so calling this repeatedly just installs the same stepper
    // again.
    if (!moduleStepper_) return;
    qev::NavigationManager::shared().setAppStepper(moduleStepper_);
}

void HostViewController::launch() {
    // Without this, a launch after startJourney would find the host's stepper still installed and
    // open that journey again.
    useModuleStepper();
    qev::QEV::shared().launch();
}

void HostViewController::gotoSettings() {
    useModuleStepper();
    qev::QEV::shared().gotoSettings();
}

void HostViewController::showReport(const std::string& text) {
    // Before viewDidLoad there is no label, and the text is dropped, not kept for later.
    if (!reportLabel_) return;
    reportLabel_->setText(text);
    reportLabel_->setHidden(text.empty());
}

void HostViewController::updateLanguage() {
    if (!languageLabel_) return;
    const std::string code = qev::Localize::currentLanguage();
    const std::string name = qev::Localize::displayNameForLanguage(code);
    // Code "en" with the name "English" shows as "English (en)". When the name is empty or equals
    // the code, the code stands alone, which avoids " (en)" and "en (en)".
    languageLabel_->setText(name.empty() || name == code ? code : name + " (" + code + ")");
}

}  // namespace host
