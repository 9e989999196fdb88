#pragma once

#include <optional>
#include <string>

#include "Manager/Communication/MultipartFormData.h"
#include "Manager/Communication/URLRequest.h"
#include "foundation/Value.h"
#include "gfx/Image.h"

namespace qev {

// Request parameters by name. A GET sends text and integer values as the
// query; another method sends them all as a JSON body.
using Parameters = foundation::Value::Dictionary;

// The server API, one case per request: where it goes, how, with which
// headers and parameters, and for the upload its multipart body. Every
// member is computed from the case when it is read (environment and token
// included).
//
//   my info         GET  {base}/users/me?all=*   Content-Type: application/json, Authorization: Bearer {token}
//   upload profile  POST {base}/upload           Authorization: Bearer {token}; multipart "files" "profile.jpeg"
//
// Without a token neither request carries a header of its own.
class APIRouter final : public URLRequestConvertible {
public:
    enum class Case { uploadProfile, myInfo };

    static APIRouter uploadProfile(gfx::Image image);
    static APIRouter myInfo();

    Case kind() const { return case_; }
    // "uploadProfile" or "myInfo".
    std::string caseName() const;
    // The picture of uploadProfile; none for myInfo.
    const std::optional<gfx::Image>& image() const { return image_; }

    // The environment's API root: "https://" + host + "/api".
    std::string baseURL() const;
    HTTPMethod method() const;
    // None without a token. With one: "Authorization" ("Bearer " + token)
    // for the upload; "Content-Type" ("application/json") then
    // "Authorization" for my info. The token is handed over as stored; a
    // token that could break a header line is refused when the request is
    // built (see asURLRequest).
    std::optional<HTTPHeaders> headers() const;
    // "upload" or "users/me".
    std::optional<std::string> path() const;
    // my info: "all" = "*"; the upload has none.
    std::optional<Parameters> parameters() const;
    // The upload's form: reading it encodes the picture as JPEG at the
    // highest quality, once; the function appends that JPEG as the part
    // "files", file name "profile.jpeg", type "image/jpeg". None for
    // my info and for a picture that gives no JPEG.
    std::optional<MultipartFormBuilder> multipartFormData() const;

    // The URL request of the case (see makeURLRequest). Throws
    // HTTPClientError: invalidURL, invalidHeader (a token with a line break
    // or another control character), parameterEncodingFailed.
    URLRequest asURLRequest() const override;

    // How every case becomes a URL request:
    // 1. `baseURL` must be an https URL with a host (invalidURL otherwise);
    // 2. `path` is appended as a path component;
    // 3. for GET, each text parameter becomes the query item key=value and
    //    each integer key=<decimal>; any other value (Boolean, real, list,
    //    ...) is dropped; percent-encoding as URLComponents does it;
    // 4. time-out 60 seconds, the protocol's cache policy, the method;
    // 5. exactly `headers`, when present;
    // 6. for other methods, parameters become a compact JSON body (only its
    //    size is logged); a value JSON cannot hold fails with
    //    parameterEncodingFailed.
    static URLRequest makeURLRequest(const std::string& baseURL, HTTPMethod method,
                                     const std::optional<std::string>& path, const std::optional<HTTPHeaders>& headers,
                                     const std::optional<Parameters>& parameters);

private:
    APIRouter(Case kind, std::optional<gfx::Image> image) : case_(kind), image_(std::move(image)) {}

    Case case_;
    std::optional<gfx::Image> image_;
};

}  // namespace qev
