/*
 * Turns taps on a view into an observable. Each subscription makes its own recogniser and policy
 * delegate, attaches the recogniser to the view and forwards recognised taps; disposing of the
 * subscription detaches it again. The stream holds the view weakly, so it does not prolong the
 * view's life.
 */
#include "Component/Views/Button/UIView+TapGesture.h"
#include "rx/Disposable.h"
#include "rx/Subscriber.h"
#include "ui/GestureRecognizer.h"

namespace qev::UIView {

namespace {

// Answers the one question the policy is about; everything else keeps the
// platform's default. Kept alive by the subscription (recognisers hold
// their delegate weakly).
class TapGesturePolicyDelegate final : public ui::GestureRecognizerDelegate {
public:
    explicit TapGesturePolicyDelegate(bool simultaneous) : simultaneous_(simultaneous) {}

    bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return simultaneous_;
    }

private:
    bool simultaneous_;
};

}  // namespace

::rx::Observable<std::shared_ptr<ui::TapGestureRecognizer>> tapGesture(const std::shared_ptr<ui::View>& view,
                                                                       SimultaneousRecognitionPolicy policy) {
    using Recognizer = std::shared_ptr<ui::TapGestureRecognizer>;
    std::weak_ptr<ui::View> weakView = view;
    return ::rx::Observable<Recognizer>([weakView, policy](const ::rx::Subscriber<Recognizer>& subscriber) {
        auto target = weakView.lock();
        // A view gone before subscription completes the stream at once, without a value.
        if (!target) {
            subscriber.onCompleted();
            return;
        }
        auto recognizer = ui::TapGestureRecognizer::make();
        auto delegate = std::make_shared<TapGesturePolicyDelegate>(policy == SimultaneousRecognitionPolicy::always);
        recognizer->setDelegate(delegate);
        // The recogniser stores its action, so capturing itself strongly there would form a cycle
        // and keep it alive.
        std::weak_ptr<ui::TapGestureRecognizer> weakRecognizer = recognizer;
        recognizer->addAction([subscriber, weakRecognizer](ui::GestureRecognizer& sender) {
            if (sender.state() != ui::GestureRecognizerState::recognized) return;
            if (auto strong = weakRecognizer.lock()) subscriber.onNext(strong);
        });
        target->addGestureRecognizer(recognizer);
        // The body never uses `delegate`; capturing it is the subscription's hold on it. Without
        // that, the delegate would die when this lambda returns and the policy would go
        // unanswered.
        subscriber.add(::rx::Disposable::create([weakView, weakRecognizer, delegate] {
            auto owner = weakView.lock();
            auto strong = weakRecognizer.lock();
            if (owner && strong) owner->removeGestureRecognizer(strong);
        }));
    });
}

}  // namespace qev::UIView
