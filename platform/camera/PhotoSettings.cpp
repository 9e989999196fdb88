/*
 * Numbers photo settings from one process-wide atomic counter starting at 1, so separately
 * constructed settings differ even across threads.
 */
#include "camera/PhotoSettings.h"

#include <atomic>

namespace camera {

namespace {
std::int64_t nextPhotoSettingsID() {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

PhotoSettings::PhotoSettings() : PhotoSettings(VideoCodecType::jpeg) {}

PhotoSettings::PhotoSettings(VideoCodecType codec) : codec_(codec), uniqueID_(nextPhotoSettingsID()) {}

}  // namespace camera
