#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "Manager/Communication/BackgroundRelease.h"
#include "Manager/Communication/DataRequest.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/Communication/HTTPURLResponse.h"
#include "Model/Map.h"
#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"
#include "dispatch/MainQueue.h"
#include "foundation/Error.h"
#include "rx/Catch.h"
#include "rx/Disposable.h"
#include "rx/Filter.h"
#include "rx/FlatMap.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Observable.h"

// The steps the request pipelines chain after the HTTP client: the
// response as JSON (with the client's failures printed and swallowed), the
// status check, and the decoding into a mappable model (a type built from a
// `Map`, throwing when it cannot be).

namespace qev {

// An HTTP response and its body as JSON.
using ResponsePair = std::pair<HTTPURLResponse, nlohmann::json>;

// The failure of decodeWeirdStructure(): domain "is not available
// structure", code -1, no user info.
inline constexpr const char* notAvailableStructureDomain = "is not available structure";
foundation::Error notAvailableStructureError();

// What the traces show of a request and of a response pair: the request's
// number, the status and the kind and size of the JSON. Never contents.
std::string traceDescription(const DataRequest& request);
std::string traceDescription(const ResponsePair& pair);

// The response of `request`, its body serialized by a new
// QEVJSONResponseSerializer with `options`, delivered on the main queue:
// one pair, then completion, or the failure (transport, a request that
// could not be built, the serializer's error). Disposing cancels the
// request. The pair holds the serializer's value itself (moved, never
// copied); after the delivery returns it is freed on the background queue,
// so a subscriber that keeps it keeps a copy.
::rx::Observable<ResponsePair> responseQEVJSON(const std::shared_ptr<DataRequest>& request,
                                               JSONReadingOptions options = JSONReadingOptions::allowFragments());

namespace responseOperators {
// The response of `request` as `serializer` makes it, delivered as
// responseQEVJSON() delivers its pair: on the main queue, the serialized
// value moved into the pair, the pair freed on the background queue once
// the delivery has returned.
template <class Serializer>
::rx::Observable<std::pair<HTTPURLResponse, typename Serializer::SerializedObject>> serializedResponse(
    const std::shared_ptr<DataRequest>& request, std::shared_ptr<const Serializer> serializer) {
    using T = typename Serializer::SerializedObject;
    using Pair = std::pair<HTTPURLResponse, T>;
    return ::rx::Observable<Pair>([request, serializer](const ::rx::Subscriber<Pair>& s) {
        if (!request) {
            s.onError(std::make_exception_ptr(HTTPClientError::invalidURL("no request")));
            return;
        }
        s.add(::rx::Disposable::create([request] { request->cancel(); }));
        request->response(dispatch::MainQueue::sharedPtr(), serializer, [s](DataResponse<T>&& result) {
            if (result.error) {
                s.onError(result.error);
            } else if (!result.response || !result.value) {
                s.onError(std::make_exception_ptr(
                    HTTPClientError::sessionTaskFailed(HTTPClientError::TransportFailure::other, 0, "no response")));
            } else {
                auto pair = std::make_shared<Pair>(std::move(*result.response), std::move(*result.value));
                s.onNext(*pair);
                releaseInBackground(std::move(pair));
                s.onCompleted();
            }
        });
    });
}

// Prints a failure that responsQEVJSON() swallows: what failed, no content.
void printSwallowedError(const ::rx::Error& error);
// Whether a status passes QEVValidate(); prints the status of one that does not.
bool validateStatus(int statusCode);
}  // namespace responseOperators

// responsQEVJSON():  -r1----r2-----|      responses p1, p2 on the main queue
//                    ------p1---p2-|
// For every request the source hands out, its responseQEVJSON() with the
// default options, merged. Any failure, of the source or of a response, is
// printed and becomes a plain completion: downstream never sees it.
// Applies to streams of data requests and of upload requests.
inline auto responsQEVJSON() {
    return []<class R>(const ::rx::Observable<std::shared_ptr<R>>& source) {
        static_assert(std::is_base_of_v<DataRequest, R>, "responsQEVJSON() takes a stream of requests");
        return source | ::rx::flatMap([](const std::shared_ptr<R>& request) { return responseQEVJSON(request); }) |
               ::rx::catch_([](::rx::Error error) {
                   responseOperators::printSwallowedError(error);
                   return ::rx::empty<ResponsePair>();
               });
    };
}

// QEVValidate():  -p200--p401--p200-|  ->  -p200-------p200-|
// Keeps responses (or response pairs) whose status is 200 (ok). Others are
// dropped without any event; the console notes their status. Completion
// and errors pass unchanged.
inline auto QEVValidate() {
    return []<class T>(const ::rx::Observable<T>& source) {
        if constexpr (std::is_same_v<T, HTTPURLResponse>) {
            return source | ::rx::filter([](const HTTPURLResponse& response) {
                       return responseOperators::validateStatus(response.statusCode());
                   });
        } else {
            static_assert(std::is_same_v<T, ResponsePair>, "QEVValidate() takes responses or response pairs");
            return source | ::rx::filter([](const ResponsePair& pair) {
                       return responseOperators::validateStatus(pair.first.statusCode());
                   });
        }
    };
}

// decode<T>():  -p-|  ->  -T(p.json)-|
// Builds a T from each pair's JSON with the mapper, whatever the status.
// The mapper's error (MapError) ends the stream.
template <class T>
auto decode() {
    return [](const ::rx::Observable<ResponsePair>& source) {
        return source | ::rx::map([](const ResponsePair& pair) { return T(Map::borrowing(pair.second)); });
    };
}

// decodeWeirdStructure<T>():  -p([a, b])-|  ->  -T(a)-|
// Builds a T from the first element of a JSON array; further elements are
// ignored. Anything but an array with at least one element ends the stream
// with notAvailableStructureError(); the mapper's error ends it as well.
template <class T>
auto decodeWeirdStructure() {
    return [](const ::rx::Observable<ResponsePair>& source) {
        return source | ::rx::map([](const ResponsePair& pair) {
                   if (!pair.second.is_array() || pair.second.empty()) throw notAvailableStructureError();
                   return T(Map::borrowing(pair.second.front()));
               });
    };
}

}  // namespace qev
