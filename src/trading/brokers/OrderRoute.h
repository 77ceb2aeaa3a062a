#pragma once
// How an account places its orders from the home-trade menu: through a host it names,
// by telephone, or on the broker's web page; and, when it has no route, what it lacks.
#include "brokers/BrokerFiles.h"

#include <string>

namespace zano {

// The route text of an account's home-trade entry: "<host>で注文", "電話で注文" or
// "httpで注文" (CP932); empty when the account has no usable route, and then `why`, when
// given, says what is missing (empty for an account that asks for no route at all: no
// order link and no web address). The host is read from the frame's host list.
std::string OrderRoute(const DataRec& rec, const AddrRec& addr, std::string* why = nullptr);

}  // namespace zano
