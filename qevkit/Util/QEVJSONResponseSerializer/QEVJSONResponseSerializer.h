#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "Manager/Communication/ResponseSerializer.h"

namespace qev {

// How a JSON body is read. Without `allowFragments` the top level must be
// an array or an object.
struct JSONReadingOptions {
    bool fragmentsAllowed = false;

    static constexpr JSONReadingOptions allowFragments() { return JSONReadingOptions{true}; }
    static constexpr JSONReadingOptions none() { return JSONReadingOptions{false}; }
    friend bool operator==(const JSONReadingOptions&, const JSONReadingOptions&) = default;
};

// Turns what the HTTP client received into a JSON value: a dictionary, an
// array, a text, a number, a Boolean or null. The status is looked at only
// to decide whether an empty body is a valid answer; deciding on the
// status is the validation step's job. Immutable; usable from any thread.
class QEVJSONResponseSerializer final : public DataResponseSerializerProtocol<nlohmann::json> {
public:
    // Answers nest no deeper than this, so code that walks a value
    // recursively (copies, comparisons, the models) stays far from the
    // stack's end.
    static constexpr std::size_t maximumNesting = 512;
    // Every key, null, Boolean, number, text, array and object counts as
    // one. The module's answers (a user record, an upload's list of files,
    // the error envelope, an acknowledgement) hold tens to a few thousand;
    // the bound keeps a body within the client's size limit from costing
    // hundreds of megabytes and seconds to build, copy and free.
    static constexpr std::size_t maximumValues = 100'000;
    // A number, or a text between its quotes, takes at most this many bytes
    // of the body. The parser holds a token whole, twice (the bytes read and
    // the value they make), and its error quotes the whole token, so one
    // token the size of the body costs several times the body before it is
    // refused. The module's answers hold numbers of at most 20 characters
    // (an id, a status) and texts of at most a few hundred bytes (a name, a
    // message, a file's address): 64 KiB is far above any of them and costs
    // nothing to hold.
    static constexpr std::size_t maximumTokenBytes = 64 << 10;

    explicit QEVJSONResponseSerializer(
        std::shared_ptr<const DataPreprocessor> dataPreprocessor =
            ResponseSerializerDefaults::defaultDataPreprocessor(),
        std::set<int> emptyResponseCodes = ResponseSerializerDefaults::defaultEmptyResponseCodes(),
        std::set<HTTPMethod> emptyRequestMethods = ResponseSerializerDefaults::defaultEmptyRequestMethods(),
        JSONReadingOptions options = JSONReadingOptions::allowFragments());

    const std::shared_ptr<const DataPreprocessor>& dataPreprocessor() const { return dataPreprocessor_; }
    const std::set<int>& emptyResponseCodes() const { return emptyResponseCodes_; }
    const std::set<HTTPMethod>& emptyRequestMethods() const { return emptyRequestMethods_; }
    JSONReadingOptions options() const { return options_; }

    // In order:
    // 1. an error given by the client is thrown unchanged;
    // 2. an absent or empty body gives null when the request's method is
    //    one of emptyRequestMethods or the status one of emptyResponseCodes,
    //    and otherwise throws HTTPClientError (responseSerializationFailed,
    //    inputDataNilOrZeroLength);
    // 3. the body goes through the preprocessor (its error is thrown
    //    unchanged); the default one hands on the body itself, uncopied;
    // 4. a number or text longer than maximumTokenBytes fails as below,
    //    before the parser reads any of the body;
    // 5. the bytes are parsed as JSON with `options`, in one pass that
    //    builds the value and stops at the first value past the bounds; any
    //    failure (a syntax error, a number no double holds: one too large,
    //    one that reads as zero from digits that are not all zero, or an
    //    integer past 64 bits, which a double would round; nesting deeper
    //    than maximumNesting arrays and objects, more than maximumValues
    //    keys and values) throws HTTPClientError (responseSerializationFailed,
    //    jsonSerializationFailed) that says where or why parsing stopped,
    //    never what the body holds. The time taken grows in proportion to
    //    the body.
    nlohmann::json serialize(const std::optional<URLRequest>& request, const std::optional<HTTPURLResponse>& response,
                             const std::optional<foundation::Data>& data, std::exception_ptr error) const override;

    // Whether an empty body is a valid answer to this request and response.
    bool emptyResponseAllowed(const std::optional<URLRequest>& request,
                              const std::optional<HTTPURLResponse>& response) const;

private:
    std::shared_ptr<const DataPreprocessor> dataPreprocessor_;
    std::set<int> emptyResponseCodes_;
    std::set<HTTPMethod> emptyRequestMethods_;
    JSONReadingOptions options_;
};

}  // namespace qev
