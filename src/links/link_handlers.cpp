#include "app/main_window.h"

#include "ui_main_window.h"

#include <utility>

// The link labels of the first page, the About page and the providers page:
// each click hands one fixed target to the desktop.

namespace setezor {

void TForm1::bindLinkLabels()
{
    const std::pair<LinkLabel*, Handler> bindings[] = {
        {ui->Label5, &TForm1::Label5Click},
        {ui->Label8, &TForm1::Label8Click},
        {ui->Label13, &TForm1::Label13Click},
        {ui->Label15, &TForm1::Label15Click},
        {ui->Label16, &TForm1::Label16Click},
        {ui->Label45, &TForm1::Label45Click},
        {ui->Label26, &TForm1::Label26Click},
        {ui->Label28, &TForm1::Label28Click},
        {ui->Label29, &TForm1::Label29Click},
        {ui->Label30, &TForm1::Label30Click},
        {ui->Label31, &TForm1::Label31Click},
        {ui->Label32, &TForm1::Label32Click},
        {ui->Label33, &TForm1::Label33Click},
        {ui->Label34, &TForm1::Label34Click},
        {ui->Label35, &TForm1::Label35Click},
        {ui->Label27, &TForm1::Label27Click},
        {ui->Label36, &TForm1::Label36Click},
        {ui->Label37, &TForm1::Label37Click},
        {ui->Label38, &TForm1::Label38Click},
        {ui->Label39, &TForm1::Label39Click},
        {ui->Label40, &TForm1::Label40Click},
        {ui->Label41, &TForm1::Label41Click},
        {ui->Label42, &TForm1::Label42Click},
        {ui->Label43, &TForm1::Label43Click}
    };
    for (const auto& [label, handler] : bindings)
        connect(label, &LinkLabel::clicked, this, [this, handler = handler] { runGuarded(handler); });
}

void TForm1::Label5Click()
{
    openTarget(seams_.links.nameRegistration());
}

void TForm1::Label8Click()
{
    openTarget(seams_.links.homePage());
}

void TForm1::Label13Click()
{
    openTarget(seams_.links.homePage());
}

void TForm1::Label15Click()
{
    openTarget(seams_.links.mailToSupport());
}

void TForm1::Label16Click()
{
    openTarget(seams_.links.redirector(providers[0], false));
}

void TForm1::Label45Click()
{
    openTarget(seams_.links.bookshopUrl);
}

void TForm1::Label26Click()
{
    openTarget(seams_.links.providerDetails(providers[0]));
}

void TForm1::Label28Click()
{
    openTarget(seams_.links.providerDetails(providers[1]));
}

void TForm1::Label29Click()
{
    openTarget(seams_.links.providerDetails(providers[2]));
}

void TForm1::Label30Click()
{
    openTarget(seams_.links.providerDetails(providers[3]));
}

void TForm1::Label31Click()
{
    openTarget(seams_.links.providerDetails(providers[4]));
}

void TForm1::Label32Click()
{
    openTarget(seams_.links.providerDetails(providers[5]));
}

void TForm1::Label33Click()
{
    openTarget(seams_.links.providerDetails(providers[6]));
}

void TForm1::Label34Click()
{
    openTarget(seams_.links.providerDetails(providers[7]));
}

void TForm1::Label35Click()
{
    openTarget(seams_.links.providerDetails(providers[8]));
}

void TForm1::Label27Click()
{
    openTarget(seams_.links.goToSite(providers[0]));
}

void TForm1::Label36Click()
{
    openTarget(seams_.links.goToSite(providers[1]));
}

void TForm1::Label37Click()
{
    openTarget(seams_.links.goToSite(providers[2]));
}

void TForm1::Label38Click()
{
    openTarget(seams_.links.goToSite(providers[3]));
}

void TForm1::Label39Click()
{
    openTarget(seams_.links.goToSite(providers[4]));
}

void TForm1::Label40Click()
{
    openTarget(seams_.links.goToSite(providers[5]));
}

void TForm1::Label41Click()
{
    openTarget(seams_.links.goToSite(providers[6]));
}

void TForm1::Label42Click()
{
    openTarget(seams_.links.goToSite(providers[7]));
}

void TForm1::Label43Click()
{
    openTarget(seams_.links.goToSite(providers[8]));
}

} // namespace setezor
