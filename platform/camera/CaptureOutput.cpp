/*
 * Holds an output's side of its membership in a session: a weak link back and at most one video
 * connection, which is created, pointed at another camera or dropped as the session's inputs
 * change. The session attaches the output, then connects video, and detaches it at the end. One
 * mutex covers the links, while the owner pointer is atomic so that a session can test it without
 * that mutex.
 */
#include "camera/CaptureOutput.h"

namespace camera {

CaptureOutput::~CaptureOutput() = default;

std::shared_ptr<CaptureConnection> CaptureOutput::connection(MediaType mediaType) const {
    std::lock_guard lock(connectionMutex_);
    return mediaType == MediaType::video ? videoConnection_ : nullptr;
}

std::vector<std::shared_ptr<CaptureConnection>> CaptureOutput::connections() const {
    std::lock_guard lock(connectionMutex_);
    if (!videoConnection_) return {};
    return {videoConnection_};
}

std::shared_ptr<CaptureSession> CaptureOutput::session() const {
    std::lock_guard lock(connectionMutex_);
    return session_.lock();
}

void CaptureOutput::attachTo(const std::shared_ptr<CaptureSession>& session) {
    std::lock_guard lock(connectionMutex_);
    session_ = session;
    owner_.store(session.get());
}

// Clearing the owner lets another session take the output. The connection goes too, so its
// orientation does not carry over.
void CaptureOutput::detach() {
    std::lock_guard lock(connectionMutex_);
    session_.reset();
    owner_.store(nullptr);
    videoConnection_.reset();
}

// A null device drops the connection, so a camera that arrives later starts again at portrait.
void CaptureOutput::connectVideo(const std::shared_ptr<CaptureDevice>& device) {
    std::lock_guard lock(connectionMutex_);
    if (!device) {
        videoConnection_.reset();
    } else if (videoConnection_) {
        // Kept, with its orientation, when the session swaps its camera.
        videoConnection_->setDevice(device);
    } else {
        videoConnection_ = std::make_shared<CaptureConnection>(device, MediaType::video);
    }
}

}  // namespace camera
