#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVStepper.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace host {

// The host application's own root screen: what the window shows before the
// module takes it over and after it gives it back. A title, where the host
// points the module (its Info.plist's "Configuration" and the module's
// language), the last thing the module reported, and the two buttons that
// start the module's journeys.
//
// Identifiers for scripts: host.title, host.configuration, host.language,
// host.report, host.launch, host.settings.
class HostViewController : public ui::ViewController {
public:
    HostViewController();
    ~HostViewController() override;

    void viewDidLoad() override;

    // What the buttons do: the module's two entry calls, with the module's
    // own root stepper.
    void launch();
    void gotoSettings();
    // Starts the journey of `rootStep` as an entry call would, through a
    // root stepper of the host's own (JourneyStepper).
    void startJourney(const qev::QEVStep& rootStep);

    // Shows a line the module reported (a warning or an error) under the
    // card; an empty text hides it.
    void showReport(const std::string& text);

    const std::shared_ptr<ui::Label>& reportLabel() const { return reportLabel_; }

private:
    std::shared_ptr<ui::View> makeCard();
    std::shared_ptr<ui::Button> makeButton(const std::string& title, bool primary);
    void updateLanguage();
    // Puts the module's own root stepper back after a journey started by
    // the host's stepper.
    void useModuleStepper();

    std::shared_ptr<ui::Label> eyebrowLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> configurationLabel_;
    std::shared_ptr<ui::Label> languageLabel_;
    std::shared_ptr<ui::Label> reportLabel_;
    std::shared_ptr<ui::Button> launchButton_;
    std::shared_ptr<ui::Button> settingsButton_;
    foundation::NotificationCenter::Observer languageObserver_;
    std::shared_ptr<qev::QEVStepper> moduleStepper_;
};

}  // namespace host
