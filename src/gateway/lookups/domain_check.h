// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/lookup_forms.h"
#include "gateway/lookups/registries.h"
#include "gateway/lookups/zones_check.h"
#include "gateway/page/answer_page.h"

namespace setezor::gateway {

// The domain form: a name in one zone, its first line the verdict and the
// registries' answers below it; or, for several zones, the zones check.
// `progress`, when given, hears what the check waits for as it goes.
// Throws std::invalid_argument for what is no name or zone, RegistryFailure
// where one zone's registry could not be asked.
LookupStep<Page> domainCheck(Registries& registries, DomainCheckForm form, LookupProgress* progress = nullptr);

} // namespace setezor::gateway
