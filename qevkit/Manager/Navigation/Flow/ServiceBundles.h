#pragma once

#include "Manager/Navigation/Flow/HasServices.h"

namespace qev {

// The service bundles: values that hand the shared managers to a flow, its
// stepper and every view model of the flow. A copy reaches the same
// managers (the members are references to the process-wide instances).
// Each is made from the managers' `shared()` instances by whoever starts
// the flow (NavigationManager, the root flow, the settings flow, every
// language screen).

// The root flow's bundle: the only one that starts with the product
// information and has no notification manager.
class QEVServices final : public HasQEVInfoService,
                          public HasUserService,
                          public HasCommunicationService,
                          public HasThemeService {
public:
    QEVServices(QEVInfoManager& qevInfoService, UserManager& userService, CommunicationManager& communicationService,
                ThemeMananger& themeService)
        : qevInfo_(&qevInfoService),
          user_(&userService),
          communication_(&communicationService),
          theme_(&themeService) {}

    QEVInfoManager& qevInfoService() const override { return *qevInfo_; }
    UserManager& userService() const override { return *user_; }
    CommunicationManager& communicationService() const override { return *communication_; }
    ThemeMananger& themeService() const override { return *theme_; }

private:
    QEVInfoManager* qevInfo_;
    UserManager* user_;
    CommunicationManager* communication_;
    ThemeMananger* theme_;
};

// The five members of every feature bundle, in their order.
class FeatureServices : public HasUserService,
                        public HasCommunicationService,
                        public HasQEVInfoService,
                        public HasThemeService,
                        public HasNotiService {
public:
    FeatureServices(UserManager& userService, CommunicationManager& communicationService,
                    QEVInfoManager& qevInfoService, ThemeMananger& themeService, NotiManager& notiService)
        : user_(&userService),
          communication_(&communicationService),
          qevInfo_(&qevInfoService),
          theme_(&themeService),
          noti_(&notiService) {}

    UserManager& userService() const override { return *user_; }
    CommunicationManager& communicationService() const override { return *communication_; }
    QEVInfoManager& qevInfoService() const override { return *qevInfo_; }
    ThemeMananger& themeService() const override { return *theme_; }
    NotiManager& notiService() const override { return *noti_; }

private:
    UserManager* user_;
    CommunicationManager* communication_;
    QEVInfoManager* qevInfo_;
    ThemeMananger* theme_;
    NotiManager* noti_;
};

// The five members and the navigation manager.
class NavigatingFeatureServices : public FeatureServices, public HasNavigationService {
public:
    NavigatingFeatureServices(UserManager& userService, CommunicationManager& communicationService,
                              QEVInfoManager& qevInfoService, ThemeMananger& themeService, NotiManager& notiService,
                              NavigationManager& navigationService)
        : FeatureServices(userService, communicationService, qevInfoService, themeService, notiService),
          navigation_(&navigationService) {}

    NavigationManager& navigationService() const override { return *navigation_; }

private:
    NavigationManager* navigation_;
};

// Six members: the journeys that end the module themselves.
class PhoneAuthServices final : public NavigatingFeatureServices {
public:
    using NavigatingFeatureServices::NavigatingFeatureServices;
};
class EDDServices final : public NavigatingFeatureServices {
public:
    using NavigatingFeatureServices::NavigatingFeatureServices;
};
class TransferServices final : public NavigatingFeatureServices {
public:
    using NavigatingFeatureServices::NavigatingFeatureServices;
};
class SettingServices final : public NavigatingFeatureServices {
public:
    using NavigatingFeatureServices::NavigatingFeatureServices;
};

// Five members, no navigation manager.
class BankAuthServices final : public FeatureServices {
public:
    using FeatureServices::FeatureServices;
};
class ARSAuthServices final : public FeatureServices {
public:
    using FeatureServices::FeatureServices;
};
class OCRServices final : public FeatureServices {
public:
    using FeatureServices::FeatureServices;
};
class CDDServices final : public FeatureServices {
public:
    using FeatureServices::FeatureServices;
};

}  // namespace qev
