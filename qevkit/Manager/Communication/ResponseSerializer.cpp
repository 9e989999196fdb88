/*
 * Supplies the serializer defaults, each created on first use and deliberately never deleted, so
 * references to them remain valid even while other static objects are being destroyed at exit.
 */
#include "Manager/Communication/ResponseSerializer.h"

namespace qev::ResponseSerializerDefaults {

std::shared_ptr<const DataPreprocessor> defaultDataPreprocessor() {
    static const auto* preprocessor =
        new std::shared_ptr<const DataPreprocessor>(std::make_shared<PassthroughPreprocessor>());
    return *preprocessor;
}

const std::set<int>& defaultEmptyResponseCodes() {
    static const auto* codes = new std::set<int>{204, 205};
    return *codes;
}

const std::set<HTTPMethod>& defaultEmptyRequestMethods() {
    static const auto* methods = new std::set<HTTPMethod>{HTTPMethod::head};
    return *methods;
}

}  // namespace qev::ResponseSerializerDefaults
