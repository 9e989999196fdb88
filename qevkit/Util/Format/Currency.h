#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Util/Format/NumberFormatter.h"

// The 160 codes, in alphabetical order: ISO 4217 alphabetic codes (some
// since withdrawn) and BTC for bitcoin.
// clang-format off
#define QEV_CURRENCY_CODES(X) \
    X(ADP) X(AED) X(AFN) X(ALL) X(AMD) X(ANG) X(AOA) X(ARS) X(AUD) X(AWG) \
    X(AZN) X(BAD) X(BAM) X(BAN) X(BBD) X(BDT) X(BGN) X(BHD) X(BIF) X(BMD) \
    X(BND) X(BOB) X(BRL) X(BSD) X(BTC) X(BTN) X(BWP) X(BYR) X(BZD) X(CAD) \
    X(CDF) X(CHF) X(CLP) X(CNY) X(COP) X(CRC) X(CUC) X(CUP) X(CVE) X(CZK) \
    X(DJF) X(DKK) X(DOP) X(DZD) X(EGP) X(ERN) X(ETB) X(EUR) X(FJD) X(FKP) \
    X(GBP) X(GEL) X(GHS) X(GIP) X(GMD) X(GNF) X(GTQ) X(GYD) X(HKD) X(HNL) \
    X(HRK) X(HTG) X(HUF) X(IDR) X(ILS) X(INR) X(IQD) X(IRR) X(ISK) X(JMD) \
    X(JOD) X(JPY) X(KES) X(KGS) X(KHR) X(KMF) X(KPW) X(KRW) X(KWD) X(KYD) \
    X(KZT) X(LAK) X(LBP) X(LKR) X(LRD) X(LSL) X(LYD) X(MAD) X(MDL) X(MGA) \
    X(MKD) X(MMK) X(MNT) X(MOP) X(MRO) X(MUR) X(MVR) X(MWK) X(MXN) X(MYR) \
    X(MZN) X(NAD) X(NGN) X(NIO) X(NOK) X(NPR) X(NZD) X(OMR) X(PAB) X(PEN) \
    X(PGK) X(PHP) X(PKR) X(PLN) X(PYG) X(QAR) X(RON) X(RSD) X(RUB) X(RWF) \
    X(SAR) X(SBD) X(SCR) X(SDG) X(SEK) X(SGD) X(SHP) X(SLL) X(SOS) X(SRD) \
    X(STD) X(SVC) X(SYP) X(SZL) X(THB) X(TJS) X(TMT) X(TND) X(TOP) X(TRY) \
    X(TTD) X(TWD) X(TZS) X(UAH) X(UGX) X(USD) X(UYU) X(UZS) X(VEF) X(VND) \
    X(VUV) X(WST) X(XAF) X(XCD) X(XDR) X(XOF) X(XPF) X(YER) X(ZAR) X(ZMW)
// clang-format on

namespace qev {

// A currency the number kit can show amounts in. Formatting a number with
// one shows it as an amount in that currency, with the symbol, placement
// and digits the locale gives it; BTC shows the symbol "Ƀ".
class Currency final : public NumberFormatterCustomLocaleAvailable {
public:
#define QEV_CURRENCY_ENUMERATOR(code) code,
    enum class Code { QEV_CURRENCY_CODES(QEV_CURRENCY_ENUMERATOR) };
#undef QEV_CURRENCY_ENUMERATOR

#define QEV_CURRENCY_DECLARATION(code) static const Currency code;
    QEV_CURRENCY_CODES(QEV_CURRENCY_DECLARATION)
#undef QEV_CURRENCY_DECLARATION

    constexpr Currency(Code code) : code_(code) {}
    constexpr ~Currency() override {}

    // Exact, case-sensitive: "krw" or a code outside the list gives none.
    static std::optional<Currency> fromRawValue(std::string_view rawValue);
    static const std::vector<Currency>& allCases();

    constexpr Code code() const {
        return code_;
    }
    // The code in capitals, e.g. "KRW".
    std::string rawValue() const;
    std::string modifier() const override {
        return rawValue();
    }
    NumberFormatterType type() const override {
        return NumberFormatterType::currency;
    }
    std::optional<NumberStyle> style() const override {
        return NumberStyle::currency;
    }

    friend constexpr bool operator==(const Currency& a, const Currency& b) {
        return a.code_ == b.code_;
    }

private:
    Code code_;
};

#define QEV_CURRENCY_DEFINITION(code) inline constexpr Currency Currency::code{Currency::Code::code};
QEV_CURRENCY_CODES(QEV_CURRENCY_DEFINITION)
#undef QEV_CURRENCY_DEFINITION

}  // namespace qev
