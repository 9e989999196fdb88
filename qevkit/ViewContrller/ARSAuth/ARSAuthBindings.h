#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "flow/Step.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The wiring both ARS screens share: the themed background, the language
// trigger, and Next asking for a calling screen with the number shown (an
// empty number asks for nothing).
void bindCallNext(ThemeMananger& theme, const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor,
                  const ::rx::PublishRelay<std::string>& changedLanguage,
                  const ::rx::PublishRelay<std::monostate>& tappedNextButton,
                  const ::rx::BehaviorRelay<std::optional<std::string>>& authNumber,
                  const ::rx::PublishRelay<flow::Step>& steps, ::rx::DisposeBag& bag);

// The close button of both ARS screens: it asks first, with the phone
// verification's own question (a call in progress is not given up on one
// tap), and Close asks the flow to dismiss, which ends the journey and gives
// the host its screen back. Cancel only closes the question.
void bindCallClose(NotiManager& noti, const ::rx::PublishRelay<std::monostate>& tappedToClose,
                   const ::rx::PublishRelay<flow::Step>& steps, ::rx::DisposeBag& bag);

}  // namespace qev
