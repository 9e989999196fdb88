#pragma once

#include <cstdint>
#include <string>

#include "Define/KBank.h"
#include "Util/Format/Currency.h"

namespace qev {

// The account an account card shows: its bank (icon and title) and its
// number, of which the card shows only the last four characters.
struct Account {
    K::Bank bank;
    std::string accountNumber;
};

// The figures of one remittance, matching the captions of the home
// screen's information card. Nothing fills one yet.
struct TransferInfo {
    Currency curreny;
    double amountTobeReceived;
    std::int64_t amountToSend;
    float rate;
    std::int64_t fee;
};

}  // namespace qev
