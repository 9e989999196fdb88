/*
 * Joins device inputs to outputs and keeps the outputs connected to the first input whose device
 * gives video. Adding first checks the rules and then claims the owner pointer atomically, so one
 * input or output cannot join two sessions at once. Changes to the inputs, and each added output,
 * rerun the connection step under the session's mutex. Starting and stopping flip a flag and post
 * a notification, and both are refused while a configuration block is open.
 */
#include "camera/CaptureSession.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "foundation/NotificationCenter.h"

namespace camera {

CaptureSession::~CaptureSession() {
    // Inputs and outputs can outlive the session, so their owner is cleared to let another session
    // take them.
    for (const auto& input : inputs_) input->owner_.store(nullptr);
    for (const auto& output : outputs_) output->detach();
}

SessionPreset CaptureSession::sessionPreset() const {
    std::lock_guard lock(mutex_);
    return preset_;
}

void CaptureSession::setSessionPreset(SessionPreset preset) {
    std::lock_guard lock(mutex_);
    preset_ = preset;
}

// Blocks nest by count: after two begins, one commit leaves the depth at 1 and starting is still
// refused. The count defers nothing; inputs and outputs changed inside a block take effect at
// once.
void CaptureSession::beginConfiguration() {
    std::lock_guard lock(mutex_);
    ++configurationDepth_;
}

void CaptureSession::commitConfiguration() {
    std::lock_guard lock(mutex_);
    if (configurationDepth_ == 0) {
        throw std::logic_error("CaptureSession: commitConfiguration without a matching beginConfiguration");
    }
    --configurationDepth_;
}

bool CaptureSession::isConfiguring() const {
    std::lock_guard lock(mutex_);
    return configurationDepth_ > 0;
}

// An input already held by a session is refused, this session included. Devices are compared by
// pointer, so a second input for the same camera is refused, while another camera is accepted even
// if both give video.
bool CaptureSession::canAddInput(const std::shared_ptr<DeviceInput>& input) const {
    if (!input || input->owner_.load() != nullptr) return false;
    if (input->device()->hasFailure(InjectedFailure::cannotAddInput)) return false;
    std::lock_guard lock(mutex_);
    for (const auto& existing : inputs_) {
        if (existing->device() == input->device()) return false;
    }
    return true;
}

void CaptureSession::addInput(const std::shared_ptr<DeviceInput>& input) {
    if (!canAddInput(input)) {
        throw std::invalid_argument("CaptureSession: cannot add the input" +
                                    (input ? " of " + input->device()->localizedName() : std::string()));
    }
    std::lock_guard lock(mutex_);
    const CaptureSession* none = nullptr;
    // canAddInput has released the mutex by now, so its answer may be out of date. Only the caller
    // that still finds a null owner stores its session; the other throws before inputs_ changes.
    if (!input->owner_.compare_exchange_strong(none, this)) {
        throw std::invalid_argument("CaptureSession: the input was added to another session meanwhile");
    }
    inputs_.push_back(input);
    reconnectLocked();
}

void CaptureSession::removeInput(const std::shared_ptr<DeviceInput>& input) {
    std::lock_guard lock(mutex_);
    auto it = std::find(inputs_.begin(), inputs_.end(), input);
    if (it == inputs_.end()) return;
    (*it)->owner_.store(nullptr);
    inputs_.erase(it);
    // The outputs move to the next video input, or lose their connections when none is left. To
    // keep an orientation across a camera swap, add the new input before removing the old one.
    reconnectLocked();
}

std::vector<std::shared_ptr<DeviceInput>> CaptureSession::inputs() const {
    std::lock_guard lock(mutex_);
    return inputs_;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
    if (!output || output->owner_.load() != nullptr) return false;
    std::lock_guard lock(mutex_);
    for (const auto& input : inputs_) {
        if (input->device()->hasFailure(InjectedFailure::cannotAddOutput)) return false;
    }
    // References, not typeid(*ptr): clang warns that the call to operator* is evaluated.
    const CaptureOutput& added = *output;
    // For a polymorphic reference typeid gives the dynamic type, so the limit is one output per
    // concrete class: two of the same class clash, a class and its subclass do not.
    const auto& kind = typeid(added);
    for (const auto& existing : outputs_) {
        const CaptureOutput& present = *existing;
        if (typeid(present) == kind) return false;
    }
    return true;
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
    if (!canAddOutput(output)) throw std::invalid_argument("CaptureSession: cannot add the output");
    // The output keeps a weak reference to the session, so a shared owner must exist. Testing this
    // before the claim leaves the output free when it throws.
    auto self = weak_from_this().lock();
    if (!self) throw std::logic_error("CaptureSession: a session must be held by a shared_ptr (CaptureSession::make)");
    std::lock_guard lock(mutex_);
    const CaptureSession* none = nullptr;
    if (!output->owner_.compare_exchange_strong(none, this)) {
        throw std::invalid_argument("CaptureSession: the output was added to another session meanwhile");
    }
    // The output's mutex is taken while the session's is held, as in removeOutput and
    // reconnectLocked. Code holding an output's mutex must not call into the session, or the two
    // could deadlock.
    output->attachTo(self);
    outputs_.push_back(output);
    reconnectLocked();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
    std::lock_guard lock(mutex_);
    auto it = std::find(outputs_.begin(), outputs_.end(), output);
    if (it == outputs_.end()) return;
    (*it)->detach();
    outputs_.erase(it);
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

void CaptureSession::startRunning() {
    {
        std::lock_guard lock(mutex_);
        if (configurationDepth_ > 0) {
            throw std::logic_error("CaptureSession: startRunning between beginConfiguration and commitConfiguration");
        }
        if (running_) return;
        running_ = true;
    }
    // Posted after the mutex is released, so an observer can call back into the session. A
    // repeated start has already returned and posts nothing.
    foundation::NotificationCenter::defaultCenter().post(didStartRunningNotification, weak_from_this().lock());
}

void CaptureSession::stopRunning() {
    {
        std::lock_guard lock(mutex_);
        if (configurationDepth_ > 0) {
            throw std::logic_error("CaptureSession: stopRunning between beginConfiguration and commitConfiguration");
        }
        // Stopping a stopped session posts nothing, but the check for an open block comes first
        // and still throws.
        if (!running_) return;
        running_ = false;
    }
    foundation::NotificationCenter::defaultCenter().post(didStopRunningNotification, weak_from_this().lock());
}

bool CaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::shared_ptr<dispatch::Executor> CaptureSession::sessionQueue() const {
    std::lock_guard lock(mutex_);
    return sessionQueue_;
}

void CaptureSession::setSessionQueue(std::shared_ptr<dispatch::Executor> queue) {
    std::lock_guard lock(mutex_);
    sessionQueue_ = std::move(queue);
}

std::shared_ptr<CaptureDevice> CaptureSession::videoDevice() const {
    std::lock_guard lock(mutex_);
    return videoDeviceLocked();
}

// The caller must hold mutex_. The order of adding decides: with two cameras present, the one
// added first feeds the outputs.
std::shared_ptr<CaptureDevice> CaptureSession::videoDeviceLocked() const {
    for (const auto& input : inputs_) {
        if (input->device()->hasMediaType(MediaType::video)) return input->device();
    }
    return nullptr;
}

// The caller must hold mutex_. Running this again with an unchanged device is harmless, since an
// existing connection keeps its orientation and just stores the same device.
void CaptureSession::reconnectLocked() {
    const auto device = videoDeviceLocked();
    for (const auto& output : outputs_) output->connectVideo(device);
}

}  // namespace camera
