/*
 * Describes API calls as values and turns them into URL requests. A router holds its case and, for
 * an upload, an image; the accessors derive the parts of the request from these, reading the
 * environment and access token from shared managers when called. asURLRequest() gathers the parts
 * for makeURLRequest(), which checks the base URL and puts parameters in the query for GET or in a
 * JSON body otherwise. The upload's form is not in that request: it comes separately from
 * multipartFormData().
 */
#include "Manager/Communication/APIRouter.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Define/HTTPHeaderField.h"
#include "Define/K.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/QEVInfoManager.h"
#include "Manager/UserManager.h"
#include "foundation/Logger.h"
#include "foundation/URLComponents.h"

namespace qev {

namespace {

// The JSON form of a parameter value. Data and dates have none, nor do
// non-finite numbers.
nlohmann::json routerParameterJSON(const foundation::Value& value) {
    using Type = foundation::Value::Type;
    // Arrays and dictionaries recurse, so one unsupported value at any depth fails the whole
    // conversion.
    switch (value.type()) {
        case Type::null:
            return nullptr;
        case Type::boolean:
            return *value.boolValue();
        case Type::integer:
            return *value.integerValue();
        case Type::real: {
            const double number = *value.doubleValue();
            // Checked here because the JSON library would write NaN or infinity as null without an
            // error.
            if (!std::isfinite(number)) throw std::invalid_argument("a number is not finite");
            return number;
        }
        case Type::string:
            return *value.stringValue();
        case Type::array: {
            // Starts as an explicit array so that an empty one encodes as [] and not null; the
            // dictionary case does the same for {}.
            nlohmann::json array = nlohmann::json::array();
            for (const auto& element : *value.arrayValue()) array.push_back(routerParameterJSON(element));
            return array;
        }
        case Type::dictionary: {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, element] : *value.dictionaryValue()) object[key] = routerParameterJSON(element);
            return object;
        }
        case Type::data:
        case Type::date:
            break;
    }
    throw std::invalid_argument("a value has no JSON form");
}

}  // namespace

APIRouter APIRouter::uploadProfile(gfx::Image image) {
    return APIRouter(Case::uploadProfile, std::move(image));
}

APIRouter APIRouter::myInfo() {
    return APIRouter(Case::myInfo, std::nullopt);
}

// Here, as in method() and path(), whatever is not uploadProfile is taken for myInfo, so a new
// case needs its own branch in each.
std::string APIRouter::caseName() const {
    return case_ == Case::uploadProfile ? "uploadProfile" : "myInfo";
}

std::string APIRouter::baseURL() const {
    return qev::baseURL(QEVInfoManager::shared().environment());
}

HTTPMethod APIRouter::method() const {
    return case_ == Case::uploadProfile ? HTTPMethod::post : HTTPMethod::get;
}

std::optional<HTTPHeaders> APIRouter::headers() const {
    const std::optional<std::string> token = UserManager::shared().accessToken();
    // Without a token there are no headers at all, the JSON content type included.
    if (!token) return std::nullopt;
    const HTTPHeader authorization{rawValue(HTTPHeaderField::authentication), "Bearer " + *token};
    // The upload sets no content type: a multipart one has to name the boundary, which is not
    // known here.
    if (case_ == Case::uploadProfile) return HTTPHeaders{authorization};
    return HTTPHeaders{HTTPHeader{rawValue(HTTPHeaderField::contentType), rawValue(ContentType::json)}, authorization};
}

std::optional<std::string> APIRouter::path() const {
    return case_ == Case::uploadProfile ? "upload" : "users/me";
}

std::optional<Parameters> APIRouter::parameters() const {
    if (case_ == Case::uploadProfile) return std::nullopt;
    return Parameters{{std::string(K::APIParameterKey::all), foundation::Value(K::APIParameterValue::all)}};
}

std::optional<MultipartFormBuilder> APIRouter::multipartFormData() const {
    if (case_ != Case::uploadProfile || !image_ || image_->isEmpty()) return std::nullopt;
    std::vector<std::uint8_t> jpeg;
    try {
        jpeg = image_->jpegData(1.0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (jpeg.empty()) return std::nullopt;
    // The builder shares ownership of the bytes and captures nothing of the router, so it can run
    // after the router is gone, and copying it does not copy the JPEG.
    auto bytes = std::make_shared<const foundation::Data>(std::move(jpeg));
    return MultipartFormBuilder([bytes](MultipartFormData& form) {
        form.append(*bytes, std::string(K::APIParameterKey::files), std::string(K::APIParameterKey::profileFileName),
                    K::rawValue(K::MimeType::jpeg));
    });
}

URLRequest APIRouter::asURLRequest() const {
    return makeURLRequest(baseURL(), method(), path(), headers(), parameters());
}

URLRequest APIRouter::makeURLRequest(const std::string& baseURL, HTTPMethod method,
                                     const std::optional<std::string>& path, const std::optional<HTTPHeaders>& headers,
                                     const std::optional<Parameters>& parameters) {
    std::optional<foundation::URLComponents> components = foundation::URLComponents::fromString(baseURL);
    if (!components || components->scheme() != "https" || !components->host() || components->host()->empty()) {
        throw HTTPClientError::invalidURL("the base URL is not an https URL with a host");
    }
    if (path) components->appendPathComponent(*path);
    if (method == HTTPMethod::get) {
        // Without parameters, a GET keeps any query the base URL already has.
        if (parameters) {
            std::vector<foundation::URLComponents::QueryItem> items;
            for (const auto& [key, value] : *parameters) {
                // An integer 3 under "page" becomes page=3. Values readable as neither text nor
                // integer are left out without an error.
                if (const std::string* text = value.stringValue()) {
                    items.push_back({key, *text});
                } else if (const auto integer = value.integerValue()) {
                    items.push_back({key, std::to_string(*integer)});
                }
            }
            components->setQueryItems(std::move(items));
        }
    } else {
        // These methods carry their parameters in the body, and a query in the base URL is
        // dropped.
        components->setQueryItems(std::nullopt);
    }

    URLRequest request(components->string(), URLRequest::CachePolicy::useProtocolCachePolicy, 60.0);
    request.setHTTPMethod(method);
    if (headers) request.setAllHTTPHeaderFields(*headers);

    if (parameters && method != HTTPMethod::get) {
        std::string body;
        try {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, value] : *parameters) object[key] = routerParameterJSON(value);
            // Throws on text that is not valid UTF-8. The library's exceptions derive from
            // std::exception, so their handler has to come first; it passes on only the error
            // number and no underlying error, which keeps the quoted bytes out.
            body = object.dump();
        } catch (const nlohmann::json::exception& error) {
            // The library's message may quote the offending bytes.
            throw HTTPClientError::parameterEncodingFailed("JSON error " + std::to_string(error.id), nullptr);
        } catch (const std::exception& error) {
            throw HTTPClientError::parameterEncodingFailed(error.what(), std::current_exception());
        }
        // The body itself may hold personal data: only its size is logged.
        foundation::Logger::shared().debug("APIRouter: request body of " + std::to_string(body.size()) + " bytes");
        // No content type is added here, so it has to come with the given headers.
        request.setHTTPBody(foundation::Data::fromString(body));
    }
    return request;
}

}  // namespace qev
