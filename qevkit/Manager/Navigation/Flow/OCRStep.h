#pragma once

#include <string>

namespace qev {

// The steps of document capture. Its stepper starts with
// `OcrSelectRequired`. The `type` payloads carry a document type key:
// "jumin", "driver", "foriegn", "pass_k" or "pass_f". Values have no
// equality.
class OCRStep {
public:
    enum class Kind {
        OcrTakeFirstRequired,
        OcrTakeAgainRequired,
        customerService,
        parentScreen,
        dismiss,
        OcrSelectRequired,
        OcrCheckJuminRequired,
        OcrCheckDriverRequired,
        OcrCheckForiegnRequired,
        OcrAnouncePopup,
        OcrCheckPassKoRequired,
        OcrCheckPassFnRequired,
    };

    static OCRStep OcrTakeFirstRequired(std::string type) {
        return OCRStep(Kind::OcrTakeFirstRequired, std::move(type));
    }
    static OCRStep OcrTakeAgainRequired(std::string type) {
        return OCRStep(Kind::OcrTakeAgainRequired, std::move(type));
    }
    static OCRStep customerService() { return OCRStep(Kind::customerService); }
    static OCRStep parentScreen() { return OCRStep(Kind::parentScreen); }
    static OCRStep dismiss() { return OCRStep(Kind::dismiss); }
    static OCRStep OcrSelectRequired() { return OCRStep(Kind::OcrSelectRequired); }
    static OCRStep OcrCheckJuminRequired() { return OCRStep(Kind::OcrCheckJuminRequired); }
    static OCRStep OcrCheckDriverRequired() { return OCRStep(Kind::OcrCheckDriverRequired); }
    static OCRStep OcrCheckForiegnRequired() { return OCRStep(Kind::OcrCheckForiegnRequired); }
    static OCRStep OcrAnouncePopup() { return OCRStep(Kind::OcrAnouncePopup); }
    static OCRStep OcrCheckPassKoRequired() { return OCRStep(Kind::OcrCheckPassKoRequired); }
    static OCRStep OcrCheckPassFnRequired() { return OCRStep(Kind::OcrCheckPassFnRequired); }

    Kind kind() const { return kind_; }
    // The document type key of the two photo-tip cases (empty otherwise).
    const std::string& type() const { return type_; }
    std::string caseName() const;

private:
    explicit OCRStep(Kind kind, std::string type = {}) : kind_(kind), type_(std::move(type)) {}

    Kind kind_;
    std::string type_;
};

}  // namespace qev
