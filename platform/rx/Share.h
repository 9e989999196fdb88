#pragma once

#include <memory>
#include <mutex>

#include "rx/Observable.h"
#include "rx/SubjectCore.h"

namespace rx {

namespace detail {

// One connection to the source shared by all current subscribers. The
// first subscriber connects; when the last one leaves, or the source ends,
// the connection is dropped and the next subscriber starts afresh (with an
// empty replay buffer).
template <class T>
class ShareState : public std::enable_shared_from_this<ShareState<T>> {
public:
    ShareState(Observable<T> source, std::size_t replay) : source_(std::move(source)), replay_(replay) {}

    void subscribe(const Subscriber<T>& down) {
        std::shared_ptr<SubjectCore<T>> subject;
        bool connect = false;
        {
            std::lock_guard lock(mutex_);
            if (!subject_) {
                subject_ = SubjectCore<T>::make(replay_, false);
                connect = true;
            }
            subject = subject_;
            ++count_;
        }
        // Held strongly: the last subscriber to leave must reach the
        // connection even when the shared Observable itself is gone.
        down.add(Disposable::create([self = this->shared_from_this(), subject] { self->leave(subject); }));
        std::weak_ptr<ShareState> weak = this->shared_from_this();
        subject->subscribe(down);
        if (!connect) return;

        Subscriber<T> connection(Observer<T>::make([subject](const T& v) { subject->onNext(v); },
                                                   [weak, subject](Error e) {
                                                       if (auto self = weak.lock()) self->ended(subject);
                                                       subject->onError(std::move(e));
                                                   },
                                                   [weak, subject] {
                                                       if (auto self = weak.lock()) self->ended(subject);
                                                       subject->onCompleted();
                                                   }));
        {
            std::lock_guard lock(mutex_);
            if (subject_ == subject) connection_ = connection.disposable();
        }
        source_.subscribe(connection);
        std::lock_guard lock(mutex_);
        if (subject_ != subject) connection.dispose();  // everyone left while connecting
    }

private:
    void leave(const std::shared_ptr<SubjectCore<T>>& subject) {
        Disposable connection;
        {
            std::lock_guard lock(mutex_);
            if (subject_ != subject || --count_ > 0) return;
            subject_.reset();
            connection = connection_;
            connection_ = Disposable();
        }
        connection.dispose();
    }

    void ended(const std::shared_ptr<SubjectCore<T>>& subject) {
        std::lock_guard lock(mutex_);
        if (subject_ != subject) return;
        subject_.reset();
        connection_ = Disposable();
        count_ = 0;
    }

    Observable<T> source_;
    const std::size_t replay_;
    std::mutex mutex_;
    std::shared_ptr<SubjectCore<T>> subject_;
    Disposable connection_;
    int count_ = 0;
};

}  // namespace detail

// share():        one subscription to the source, shared by every current
//                 subscriber; late subscribers see only later values.
// share(1):       the same, and a new subscriber first gets the latest value
//                 (up to `replay` latest values).
// Connects on the first subscriber, disconnects when the last one leaves.
inline auto share(std::size_t replay = 0) {
    return [replay]<class T>(const Observable<T>& source) {
        auto state = std::make_shared<detail::ShareState<T>>(source, replay);
        return Observable<T>([state](const Subscriber<T>& down) { state->subscribe(down); });
    };
}

}  // namespace rx
