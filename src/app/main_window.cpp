#include "main_window.h"

#include "app/error_text.h"
#include "app/window_look.h"
#include "lookup/lookup_commands.h"
#include "lookup/pre_block.h"
#include "lookup/socket_error.h"
#include "ui_main_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace setezor {

namespace {

// Placed where designed, not centred; the form file only keeps the size.
constexpr QPoint designedPosition{196, 106};

// Captions take the size of their text; centred ones keep their centre.
void sizeLabelsToCaptions(QWidget* page)
{
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        label->ensurePolished();
        const QPoint centre = label->geometry().center();
        label->adjustSize();
        if (label->alignment() & Qt::AlignHCenter)
            label->move(centre.x() - label->width() / 2, label->y());
    }
    for (LinkLabel* link : page->findChildren<LinkLabel*>()) {
        link->ensurePolished();
        link->adjustSize();
    }
}

// Enter on a focused push button presses it, as Space does: a keyboard
// user's habit on every desktop. Enter anywhere else still starts nothing.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

} // namespace

TForm1::TForm1(DesktopSeams seams, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , seams_(std::move(seams))
{
    setWindowFont(*this);
    ui->setupUi(this);
    applyRoleLooks(*this);
    applyDesign();
    bindHandlers();
    bindLinkLabels();
}

TForm1::~TForm1() = default;

// Where designed, unless that would put part of the window off the screen
// (a small screen, or a large scale factor).
void TForm1::placeOnScreen()
{
    QRect placed(designedPosition, size());
    const QRect available = screen()->availableGeometry();
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    move(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

void TForm1::applyDesign()
{
    placeOnScreen();
    // The extension stays exactly as typed, letter case too: no completion
    // while typing, and Enter does not swap the text for a list item that
    // matches it regardless of case. The list still opens with its items.
    ui->ComboBox1->setCompleter(nullptr);
    ui->ComboBox1->setDuplicatesEnabled(true);
    ui->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ui->ComboBox1->setCurrentIndex(-1);
    auto* enterPresses = new EnterPressesButtons(this);
    for (QPushButton* button : {ui->Button1, ui->Button2})
        button->installEventFilter(enterPresses);

    const QString homeSite = QString::fromStdString(seams_.links.homeSite);
    ui->Label8->setText(homeSite);
    ui->Label13->setText(homeSite);
    ui->Label15->setText(QString::fromStdString(seams_.links.supportMail));
    // Row 1's name is a link, the others plain captions: both have a text property.
    QWidget* const names[] = {ui->Label16, ui->Label17, ui->Label18, ui->Label19, ui->Label20,
                              ui->Label21, ui->Label22, ui->Label23, ui->Label24};
    LinkLabel* const goToSite[] = {ui->Label27, ui->Label36, ui->Label37, ui->Label38, ui->Label39,
                                   ui->Label40, ui->Label41, ui->Label42, ui->Label43};
    for (std::size_t row = 0; row < providers.size(); ++row) {
        const QString name = QString::fromUtf8(providers[row].name.data(), providers[row].name.size());
        names[row]->setProperty("text", name);
        goToSite[row]->setText("Перейти на сайт " + name);
    }
    // A page's captions are measured when it is shown: measuring text loads
    // its font, and the pages behind the first use fonts of their own.
    sizeLabelsToCaptions(ui->PageControl1->currentWidget());
    connect(ui->PageControl1, &QTabWidget::currentChanged, this,
            [this] { sizeLabelsToCaptions(ui->PageControl1->currentWidget()); });
}

void TForm1::bindHandlers()
{
    connect(ui->Button1, &QPushButton::clicked, this, [this] { runGuarded(&TForm1::Button1Click); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { runGuarded(&TForm1::Button2Click); });
    connect(ui->WebBrowser1, &ResultView::downloadComplete, this,
            [this] { runGuarded(&TForm1::WebBrowser1DownloadComplete); });
    connect(ui->WebBrowser1, &ResultView::linkClicked, this, &TForm1::openResultLink);
    NMHTTP1.onSuccess = [this](ByteBuffer body) { NMHTTP1Success(std::move(body)); };
    NMHTTP1.onFailure = [this](ByteBuffer body) { NMHTTP1Failure(std::move(body)); };
}

void TForm1::runGuarded(Handler handler)
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        const std::string title = applicationTitle(QCoreApplication::applicationFilePath().toStdString());
        seams_.errorBox(this, QString::fromStdString(title), QString::fromStdString(errorBoxText(error.what())));
    }
}

void TForm1::Button1Click()
{
    runLookup(ipLookup(seams_.services, ui->ipaddress->text().toStdString()));
}

void TForm1::Button2Click()
{
    runLookup(domainCheck(seams_.services, ui->domen->text().toStdString(), ui->ComboBox1->currentText().toStdString()));
}

void TForm1::runLookup(const LookupCommand& command)
{
    const std::string localAddress = seams_.localAddress();
    if (localAddress == "0.0.0.0" || localAddress == "127.0.0.1") {
        seams_.warningBox(this, "Ошибка", "Отсутствует подключение к интернету");
        return;
    }
    preparePrivateDir(seams_.scratchDir);
    writeRequestFile(requestFile(), command.formBody);
    postForm(command.formAddress);
    ui->PageControl1->setCurrentIndex(1);
    std::error_code ignored; // deletions are best-effort: a missing file is no error
    if (command.deletesRequestFile)
        std::filesystem::remove(requestFile(), ignored);
    Memo1.setText(extractPreBlock(Memo1.text()));
    Memo1.saveToFile(resultFile());
    ui->WebBrowser1->Navigate(QString::fromStdString(resultFile().string()));
    if (command.deletesHeaderFile)
        std::filesystem::remove(NMHTTP1.headerFile, ignored);
}

// Where nothing listens at the window's own gateway, the window starts it
// and posts again; any other service's failure stands.
void TForm1::postForm(const std::string& formAddress)
{
    if (startingGateway_)
        throw std::runtime_error("Already connected");
    try {
        NMHTTP1.post(formAddress, requestFile());
    } catch (const ConnectionRefused&) {
        if (!seams_.ownGateway.serves(formAddress))
            throw;
        struct Starting {
            bool& flag;
            ~Starting() { flag = false; }
        } starting{startingGateway_ = true};
        startOwnGateway(seams_.ownGateway);
        NMHTTP1.post(formAddress, requestFile());
    }
}

void TForm1::NMHTTP1Success(ByteBuffer body)
{
    Memo1.setText(std::move(body));
}

void TForm1::NMHTTP1Failure(ByteBuffer body)
{
    Memo1.setText(std::move(body));
}

void TForm1::WebBrowser1DownloadComplete()
{
    std::error_code ignored;
    std::filesystem::remove(resultFile(), ignored);
}

void TForm1::openResultLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        seams_.openUrl(url);
    // A result's mail link opens a message to its address and nothing more:
    // some mail programs attach the files a query names.
    if (scheme == "mailto") {
        QUrl address;
        address.setScheme("mailto");
        address.setPath(url.path());
        seams_.openUrl(address);
    }
}

void TForm1::openTarget(const std::string& target)
{
    seams_.openUrl(QUrl(QString::fromStdString(target)));
}

} // namespace setezor
