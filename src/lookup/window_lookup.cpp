// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_lookup.h"

#include "build_settings.h"
#include "forms/lookup_forms.h"
#include "lookup/progress_lines.h"
#include "result/pre_block.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace setezor {

namespace {

// Holds a value for a scope, then gives back the one before.
template <class Value>
class ScopedValue {
public:
    ScopedValue(Value& held, Value now)
        : held_(held)
        , before_(std::exchange(held, now))
    {
    }
    ~ScopedValue() { held_ = before_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Value& held_;
    Value before_;
};

// The progress a lookup sends ahead of its page, shown as it changes, and
// taken back when the lookup fails: the result page must not go on saying
// that a lookup runs.
class ShownProgress {
public:
    explicit ShownProgress(const std::function<void(const std::string&)>& show)
        : show_(show)
    {
    }
    ~ShownProgress()
    {
        if (shown_ && std::uncaught_exceptions() > unwinding_)
            show_("");
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

    void arrived(std::string_view piece)
    {
        if (const auto progress = lines_.read(piece); progress && show_) {
            shown_ = true;
            show_(*progress);
        }
    }

private:
    const std::function<void(const std::string&)>& show_;
    ProgressLines lines_;
    bool shown_ = false;
    const int unwinding_ = std::uncaught_exceptions();
};

} // namespace

LookupServices builtInServices()
{
    return {settings::ipService, settings::domainService, settings::whoisServer};
}

FormRequest ipLookup(const LookupServices& services, std::string_view address)
{
    return {
        .formBody = formBody(IpLookupForm{services.whoisServer, std::string(address)}),
        .formAddress = services.ipService + std::string(ipLookupPath),
        .deletesRequestFile = true,
        .deletesHeaderFile = true,
    };
}

FormRequest domainCheck(const LookupServices& services, std::string_view name, std::string_view extension)
{
    return {
        .formBody = formBody(DomainCheckForm{std::string(name), std::string(extension)}),
        .formAddress = services.domainService + std::string(domainCheckPath),
    };
}

WindowLookup::WindowLookup(LookupSeams seams)
    : seams_(std::move(seams))
    , scratch_(seams_.scratchDir)
{
}

// The same steps for both lookups: the form to the service, the service's
// answer (a failure page as well as a result) to the result file.
LookupOutcome WindowLookup::run(const FormRequest& request)
{
    refuseWhileRunning();
    const ScopedValue running(running_, Running::Lookup);
    const std::string localAddress = seams_.localAddress();
    if (localAddress == "0.0.0.0" || localAddress == "127.0.0.1")
        return {.connected = false, .resultFile = {}};
    scratch_.prepare();
    writeRequestFile(requestFile(), request.formBody);
    ShownProgress progress(seams_.progress);
    const FormAnswer answer = serviceAnswer(request.formAddress, [&](std::string_view piece) { progress.arrived(piece); });
    seams_.answered();
    std::error_code ignored; // deletions are best-effort: a missing file is no error
    if (request.deletesRequestFile)
        std::filesystem::remove(requestFile(), ignored);
    writeResultFile(resultFile(), extractPreBlock(answer.body.view()));
    // Only the file this lookup left: one it did not write is not its to delete.
    if (request.deletesHeaderFile && answer.headerFileWritten)
        std::filesystem::remove(headerFileName, ignored);
    return {.connected = true, .resultFile = resultFile()};
}

void WindowLookup::refuseWhileRunning() const
{
    switch (running_) {
    case Running::Nothing: return;
    case Running::Lookup: throw std::runtime_error("Already connected");
    case Running::GatewayStart:
        throw std::runtime_error("Шлюз Сетезора ещё запускается: повторите запрос, когда придёт ответ на первый");
    }
}

// The window's own gateway is posted to only where it listens as root's or
// the user's, and started where nothing listens; its answer must be one the
// gateway gives. Any other service's answers and failures stand as they come.
FormAnswer WindowLookup::serviceAnswer(const std::string& formAddress, const BodyProgress& progress)
{
    if (!seams_.ownGateway.serves(formAddress))
        return seams_.poster->post(formAddress, requestFile(), Redirects::Follow, progress);
    if (!ownGatewayListens(seams_.ownGateway)) {
        const ScopedValue starting(running_, Running::GatewayStart);
        seams_.startGateway(seams_.ownGateway);
    }
    FormAnswer answer = seams_.poster->post(formAddress, requestFile(), Redirects::Refuse, progress);
    requireGatewayAnswer(seams_.ownGateway, answer);
    return answer;
}

void WindowLookup::forgetShownResult()
{
    std::error_code ignored;
    std::filesystem::remove(resultFile(), ignored);
}

} // namespace setezor
