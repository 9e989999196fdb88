#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Manager/Communication/HTTPClientError.h"

namespace qev {

namespace {

std::string serializedStatusText(const std::optional<HTTPURLResponse>& response) {
    return response ? "status " + std::to_string(response->statusCode()) : std::string("no response");
}

// Builds the value from the parser's events in the one pass that reads the
// bytes, and stops the parser at the first value past the bounds. Nesting
// and the number of keys and values are counted here rather than in the
// parser's callback mode, which rescans the open container at every closing
// brace and makes lists of objects quadratic.
class BoundedValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    enum class Stop { none, tooDeep, tooManyValues, syntax, unrepresentable };

    Stop stop() const { return stop_; }
    std::size_t stopByte() const { return stopByte_; }
    nlohmann::json takeValue() { return std::move(root_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        if (!heldByADouble(value, text)) {
            stop_ = Stop::unrepresentable;
            return false;
        }
        return add(value);
    }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(nlohmann::json::binary(std::move(value))); }

    bool start_object(std::size_t /*elements*/) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t /*elements*/) override { return open(nlohmann::json::array()); }
    // A key costs as much as a value (a node of its object and a text), so
    // it counts as one.
    bool key(string_t& name) override {
        if (!counted()) return false;
        member_ = &containers_.back()->get_ref<nlohmann::json::object_t&>()[std::move(name)];
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::json::exception& error) override {
        // Only a syntax error is a parse_error; the parser reports a number
        // no double holds as out of range.
        stop_ = dynamic_cast<const nlohmann::json::parse_error*>(&error) ? Stop::syntax : Stop::unrepresentable;
        stopByte_ = position;
        return false;
    }

private:
    // The parser hands a number here when it is written with a fraction or
    // an exponent, or when it is an integer past 64 bits, which it rounds to
    // a double; it fails one too large for a double itself. A value read as
    // zero from digits that are not all zero has lost everything it said.
    // Neither is the number the server sent, so neither is taken.
    static bool heldByADouble(number_float_t value, const string_t& text) {
        if (text.find_first_of(".eE") == string_t::npos) return false;
        if (value != 0) return true;
        const std::size_t exponent = text.find_first_of("eE");
        const std::string_view digits = std::string_view(text).substr(0, exponent);
        return digits.find_first_of("123456789") == std::string_view::npos;
    }

    bool counted() {
        if (++values_ <= QEVJSONResponseSerializer::maximumValues) return true;
        stop_ = Stop::tooManyValues;
        return false;
    }

    // Puts `value` where the parser is: the whole document, the member whose
    // key came last, or the end of the open array.
    nlohmann::json& place(nlohmann::json&& value) {
        if (containers_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        if (containers_.back()->is_object()) {
            *member_ = std::move(value);
            return *member_;
        }
        auto& elements = containers_.back()->get_ref<nlohmann::json::array_t&>();
        elements.push_back(std::move(value));
        return elements.back();
    }

    bool add(nlohmann::json&& value) {
        if (!counted()) return false;
        place(std::move(value));
        return true;
    }

    // A container's address stays valid while it is open: its parent gains
    // no element until it closes (object members are map nodes, which never
    // move).
    bool open(nlohmann::json&& container) {
        if (containers_.size() >= QEVJSONResponseSerializer::maximumNesting) {
            stop_ = Stop::tooDeep;
            return false;
        }
        if (!counted()) return false;
        containers_.push_back(&place(std::move(container)));
        return true;
    }

    bool close() {
        containers_.pop_back();
        return true;
    }

    nlohmann::json root_;
    std::vector<nlohmann::json*> containers_;
    nlohmann::json* member_ = nullptr;
    std::size_t values_ = 0;
    Stop stop_ = Stop::none;
    std::size_t stopByte_ = 0;
};

// Why the builder stopped the parser; never what the body holds.
std::string stopDescription(const BoundedValueBuilder& builder) {
    switch (builder.stop()) {
        case BoundedValueBuilder::Stop::tooDeep:
            return "the body nests deeper than " + std::to_string(QEVJSONResponseSerializer::maximumNesting) +
                   " levels";
        case BoundedValueBuilder::Stop::tooManyValues:
            return "the body holds more than " + std::to_string(QEVJSONResponseSerializer::maximumValues) +
                   " keys and values";
        case BoundedValueBuilder::Stop::unrepresentable:
            return "the body holds a value JSON cannot represent";
        case BoundedValueBuilder::Stop::syntax:
        case BoundedValueBuilder::Stop::none:
            break;
    }
    return "syntax error at byte " + std::to_string(builder.stopByte());
}

// The bytes a number may be written with, exponent and signs included.
bool isNumberByte(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' || byte == 'e' || byte == 'E';
}

// Whether a number, or a text between its quotes, runs past `bound` bytes.
// Texts are followed as the parser follows them (a backslash takes the byte
// after it) and numbers are taken as the longest run of their bytes outside
// texts, so every token the parser would hold is measured whole; where the
// body is not JSON, a run the parser would never reach may be measured too,
// and such a body is refused either way.
bool holdsTokenPast(const std::vector<std::uint8_t>& bytes, std::size_t bound) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    while (at < end) {
        if (*at == '"') {
            const std::uint8_t* const start = ++at;
            while (at < end && *at != '"') {
                if (*at == '\\' && end - at > 1) ++at;
                ++at;
                if (static_cast<std::size_t>(at - start) > bound) return true;
            }
            if (at < end) ++at;
        } else if (isNumberByte(*at)) {
            const std::uint8_t* const start = at;
            while (at < end && isNumberByte(*at)) ++at;
            if (static_cast<std::size_t>(at - start) > bound) return true;
        } else {
            ++at;
        }
    }
    return false;
}

}  // namespace

QEVJSONResponseSerializer::QEVJSONResponseSerializer(std::shared_ptr<const DataPreprocessor> dataPreprocessor,
                                                     std::set<int> emptyResponseCodes,
                                                     std::set<HTTPMethod> emptyRequestMethods,
                                                     JSONReadingOptions options)
    : dataPreprocessor_(dataPreprocessor ? std::move(dataPreprocessor)
                                         : ResponseSerializerDefaults::defaultDataPreprocessor()),
      emptyResponseCodes_(std::move(emptyResponseCodes)),
      emptyRequestMethods_(std::move(emptyRequestMethods)),
      options_(options) {}

bool QEVJSONResponseSerializer::emptyResponseAllowed(const std::optional<URLRequest>& request,
                                                     const std::optional<HTTPURLResponse>& response) const {
    const bool methodAllows = request && emptyRequestMethods_.count(request->httpMethod()) > 0;
    const bool statusAllows = response && emptyResponseCodes_.count(response->statusCode()) > 0;
    return methodAllows || statusAllows;
}

nlohmann::json QEVJSONResponseSerializer::serialize(const std::optional<URLRequest>& request,
                                                    const std::optional<HTTPURLResponse>& response,
                                                    const std::optional<foundation::Data>& data,
                                                    std::exception_ptr error) const {
    if (error) std::rethrow_exception(error);

    if (!data || data->empty()) {
        if (emptyResponseAllowed(request, response)) return nlohmann::json(nullptr);
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::inputDataNilOrZeroLength, serializedStatusText(response));
    }

    // The default preprocessor changes nothing: the body is read where the
    // client keeps it rather than copied for it.
    std::optional<foundation::Data> preprocessed;
    if (!dynamic_cast<const PassthroughPreprocessor*>(dataPreprocessor_.get())) {
        preprocessed = dataPreprocessor_->preprocess(*data);
    }
    const foundation::Data& body = preprocessed ? *preprocessed : *data;
    const std::string where = serializedStatusText(response) + ", " + std::to_string(body.size()) + " bytes";
    if (holdsTokenPast(body.bytes(), maximumTokenBytes)) {
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the body holds a number or text longer than " + std::to_string(maximumTokenBytes) + " bytes");
    }
    BoundedValueBuilder builder;
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(body.bytes().begin(), body.bytes().end(), &builder);
    } catch (const nlohmann::json::exception&) {
        // The parser's messages quote the bytes it read; none travels on.
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the body holds a value JSON cannot represent");
    }
    if (!parsed) {
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed, where + ": " + stopDescription(builder));
    }
    nlohmann::json value = builder.takeValue();
    if (!options_.fragmentsAllowed && !value.is_object() && !value.is_array()) {
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the top level is neither an array nor an object and fragments are not allowed");
    }
    return value;
}

}  // namespace qev
