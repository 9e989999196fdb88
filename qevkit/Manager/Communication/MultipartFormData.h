#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Data.h"

namespace qev {

// The parts of a multipart/form-data body (RFC 7578), collected by a form
// function and encoded by the HTTP client, which also chooses the boundary
// and sets the request's content type with it.
class MultipartFormData {
public:
    struct BodyPart {
        std::string name;
        std::optional<std::string> fileName;
        std::optional<std::string> mimeType;
        foundation::Data data;
    };

    // A file part: Content-Disposition with the name and file name, and a
    // Content-Type of `mimeType`.
    void append(foundation::Data data, std::string withName, std::string fileName, std::string mimeType);
    // A plain field.
    void append(foundation::Data data, std::string withName);

    const std::vector<BodyPart>& bodyParts() const { return parts_; }
    // The bytes of all parts' data (without the framing).
    std::size_t contentLength() const;

private:
    std::vector<BodyPart> parts_;
};

// Fills a form; given to an upload.
using MultipartFormBuilder = std::function<void(MultipartFormData&)>;

}  // namespace qev
