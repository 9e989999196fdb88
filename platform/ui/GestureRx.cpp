/*
 * Turns taps on a view into a stream whose work is done at subscription: the subscribe function
 * makes a recogniser and its policy delegate, gives it an action that forwards to the subscriber,
 * and attaches it. The disposable added to the subscriber undoes the attachment. View and
 * recogniser are captured weakly, so the stream keeps neither alive.
 */
#include "ui/GestureRx.h"

#include "rx/Disposable.h"
#include "rx/Subscriber.h"
#include "ui/GestureRecognizer.h"

namespace ui {

namespace {

// Answers the one question the policy is about; everything else keeps the
// default. Kept alive by the subscription (recognisers hold their delegate
// weakly).
class TapGesturePolicyDelegate final : public GestureRecognizerDelegate {
public:
    explicit TapGesturePolicyDelegate(bool simultaneous) : simultaneous_(simultaneous) {}

    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return simultaneous_; }

private:
    bool simultaneous_;
};

}  // namespace

rx::Observable<std::shared_ptr<TapGestureRecognizer>> tapGesture(const std::shared_ptr<View>& view,
                                                                 SimultaneousRecognitionPolicy policy) {
    using Recognizer = std::shared_ptr<TapGestureRecognizer>;
    std::weak_ptr<View> weakView = view;
    return rx::Observable<Recognizer>([weakView, policy](const rx::Subscriber<Recognizer>& subscriber) {
        auto target = weakView.lock();
        if (!target) {
            subscriber.onCompleted();
            return;
        }
        auto recognizer = TapGestureRecognizer::make();
        auto delegate = std::make_shared<TapGesturePolicyDelegate>(policy == SimultaneousRecognitionPolicy::always);
        recognizer->setDelegate(delegate);
        std::weak_ptr<TapGestureRecognizer> weakRecognizer = recognizer;
        // The recogniser stores this closure, so a strong capture of it would be a cycle. The weak
        // pointer also brings back the derived type, which `sender` does not have.
        recognizer->addAction([subscriber, weakRecognizer](GestureRecognizer& sender) {
            if (sender.state() != GestureRecognizerState::recognized) return;
            if (auto strong = weakRecognizer.lock()) subscriber.onNext(strong);
        });
        target->addGestureRecognizer(recognizer);
        // `delegate` is captured only to extend its life; without it the policy would be gone once
        // this function returns.
        subscriber.add(rx::Disposable::create([weakView, weakRecognizer, delegate] {
            auto owner = weakView.lock();
            auto strong = weakRecognizer.lock();
            if (owner && strong) owner->removeGestureRecognizer(strong);
        }));
    });
}

}  // namespace ui
