#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <set>

#include "Manager/Communication/HTTPURLResponse.h"
#include "Manager/Communication/URLRequest.h"
#include "foundation/Data.h"

namespace qev {

// A step that may transform a body before a serializer parses it; it may
// throw, which fails the response.
class DataPreprocessor {
public:
    virtual ~DataPreprocessor() = default;
    virtual foundation::Data preprocess(foundation::Data data) const = 0;
};

// Hands the body on unchanged.
class PassthroughPreprocessor final : public DataPreprocessor {
public:
    foundation::Data preprocess(foundation::Data data) const override { return data; }
};

// The HTTP client's contract for turning a finished request into a value.
// The client calls `serialize` once, on a background thread, with what it
// has: the request as sent, the response head, the body and the error it
// met (each may be absent). A thrown exception becomes the response's
// failure.
template <class T>
class DataResponseSerializerProtocol {
public:
    using SerializedObject = T;
    virtual ~DataResponseSerializerProtocol() = default;
    virtual T serialize(const std::optional<URLRequest>& request, const std::optional<HTTPURLResponse>& response,
                        const std::optional<foundation::Data>& data, std::exception_ptr error) const = 0;
};

// The client's defaults for serializers: bodies pass through; an empty
// body is a valid answer to 204 and 205 and to a HEAD request.
namespace ResponseSerializerDefaults {
std::shared_ptr<const DataPreprocessor> defaultDataPreprocessor();
const std::set<int>& defaultEmptyResponseCodes();
const std::set<HTTPMethod>& defaultEmptyRequestMethods();
}  // namespace ResponseSerializerDefaults

}  // namespace qev
