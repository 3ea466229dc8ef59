// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/network_record.h"
#include "gateway/numbers/number_subject.h"
#include "gateway/page/answer_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// The lines at the top of an address lookup's answer: the network (an AS
// number's «Автономная система»), its holder, country and the addresses to
// complain to, each a mailto: link, saying whose words they are («ARIN
// указывает»), from the most specific of `records` (in the order their
// answers came: of two alike, the later one, reached by referral, counts)
// that covers `subject`. With none, where the facts are: `silentServer`, the
// registry pointed to that did not answer, when there is one.
std::vector<MarkedText> holderSummary(const NumberSubject& subject, const std::vector<NetworkRecord>& records,
                                      std::string_view silentServer);
// The record the summary is read from, or none.
const NetworkRecord* summarisedRecord(const NumberSubject& subject, const std::vector<NetworkRecord>& records);

} // namespace setezor::gateway
