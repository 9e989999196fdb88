#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "camera/CaptureConnection.h"

namespace camera {

class CaptureSession;

// Something a capture session delivers pictures to. An output belongs to at
// most one session at a time; while that session has a video device, the
// output has a video connection.
class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
public:
    CaptureOutput() = default;
    virtual ~CaptureOutput();
    CaptureOutput(const CaptureOutput&) = delete;
    CaptureOutput& operator=(const CaptureOutput&) = delete;

    // The connection for that media, or null.
    std::shared_ptr<CaptureConnection> connection(MediaType mediaType) const;
    std::vector<std::shared_ptr<CaptureConnection>> connections() const;

protected:
    // The session the output is in, or null.
    std::shared_ptr<CaptureSession> session() const;

private:
    friend class CaptureSession;
    // Called by the session under its own lock.
    void attachTo(const std::shared_ptr<CaptureSession>& session);
    void detach();
    void connectVideo(const std::shared_ptr<CaptureDevice>& device);

    mutable std::mutex connectionMutex_;
    std::weak_ptr<CaptureSession> session_;
    std::shared_ptr<CaptureConnection> videoConnection_;
    // The session holding the output (identity only), or null.
    std::atomic<const CaptureSession*> owner_{nullptr};
};

}  // namespace camera
