/*
 * Collects form parts in the order they are appended, taking over their data.
 */
#include "Manager/Communication/MultipartFormData.h"

namespace qev {

void MultipartFormData::append(foundation::Data data, std::string withName, std::string fileName,
                               std::string mimeType) {
    parts_.push_back(BodyPart{std::move(withName), std::move(fileName), std::move(mimeType), std::move(data)});
}

void MultipartFormData::append(foundation::Data data, std::string withName) {
    // Absent file name and type, as opposed to empty strings, distinguish a plain field from a
    // file part.
    parts_.push_back(BodyPart{std::move(withName), std::nullopt, std::nullopt, std::move(data)});
}

std::size_t MultipartFormData::contentLength() const {
    std::size_t total = 0;
    for (const BodyPart& part : parts_) total += part.data.size();
    return total;
}

}  // namespace qev
