#pragma once

#include "app/desktop_seams.h"
#include "app/response_buffer.h"
#include "lookup/form_poster.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}

namespace setezor {

struct LookupCommand;

// The main window: the lookups page, the result page, the About page and the
// providers page. Every handler's error ends in the application's error box.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(DesktopSeams seams = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    ResponseBuffer Memo1;
    FormPoster NMHTTP1;

    void Button1Click();
    void Button2Click();
    void NMHTTP1Success(ByteBuffer body);
    void NMHTTP1Failure(ByteBuffer body);
    void WebBrowser1DownloadComplete();

    void Label5Click();
    void Label8Click();
    void Label13Click();
    void Label15Click();
    void Label16Click();
    void Label45Click();
    void Label26Click();
    void Label28Click();
    void Label29Click();
    void Label30Click();
    void Label31Click();
    void Label32Click();
    void Label33Click();
    void Label34Click();
    void Label35Click();
    void Label27Click();
    void Label36Click();
    void Label37Click();
    void Label38Click();
    void Label39Click();
    void Label40Click();
    void Label41Click();
    void Label42Click();
    void Label43Click();

    std::filesystem::path requestFile() const { return seams_.scratchDir / "post.dat"; }
    std::filesystem::path resultFile() const { return seams_.scratchDir / "res.dat"; }

private:
    using Handler = void (TForm1::*)();

    void placeOnScreen();
    void applyDesign();
    void bindHandlers();
    void bindLinkLabels();
    void runGuarded(Handler handler);
    void runLookup(const LookupCommand& command);
    void postForm(const std::string& formAddress);
    void openTarget(const std::string& target);
    void openResultLink(const QUrl& url);

    std::unique_ptr<Ui::TForm1> ui;
    DesktopSeams seams_;
    bool startingGateway_ = false;
};

} // namespace setezor
