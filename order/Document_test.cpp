/*
 * Tests the order window's printed document byte for byte against an independent layout. Lines and
 * expectedDocument build the expected Windows-1252 bytes with printf-style padding, while the
 * OrderDocument fixture types into the window's edits, saves through the same steps as "Print
 * form" and reads the file back. Dates are taken just before and after each save, and either one
 * may appear in the heading. The tests cover fixed orders, the code page and date format of each
 * region, column padding, very long pasted values and failed saves. A failed save must show one
 * error box, leave no file open and leave the window and any earlier file unchanged.
 */
#include "VendorInfo.h"
#include "platform/CodePage.h"
#include "platform/Currency.h"
#include "platform/Events.h"
#include "platform/ShortDate.h"
#include "platform/TextOutput.h"
#include "platform/testing/Environment.h"
#include "platform/testing/FailingWrites.h"
#include "tests/OrderWindowFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::testing::ScriptedDialogs;

namespace {

// Expected document lines as bytes, laid out here with the C library's
// printf, independently of the program.
class Lines {
public:
    // Document lines end in CRLF; GoldenDocuments counts these pairs to check the number of lines.
    Lines& blank() {
        bytes_ += "\r\n";
        return *this;
    }
    Lines& text(const std::string& text) {
        bytes_ += "   " + text + "\r\n";
        return *this;
    }
    // The label is padded to 25 columns and the value to 40, and printf never cuts a longer value.
    // The buffer is label + value + 80 bytes, more than the 69 fixed columns, so snprintf never
    // truncates. Example: "Company:" with an empty value gives three blanks, "Company:", 17
    // blanks, one space and 40 blanks, which is the 58 blanks that LinesThatAreEasyToGetWrong
    // looks for.
    Lines& field(const std::string& label, const std::string& value) {
        std::vector<char> line(label.size() + value.size() + 80);
        std::snprintf(line.data(), line.size(), "   %-25s %-40s", label.c_str(), value.c_str());
        bytes_ += line.data();
        // blank() supplies the CRLF, so each field is exactly one line.
        return blank();
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Raw bytes in the document's code page, not UTF-8. std::string keeps bytes above 0x7F
    // unchanged.
    std::string bytes_;
};

// An order as the document must show it: Windows-1252 bytes.
struct Customer {
    // Bytes as the document should hold them, which for these tests means Windows-1252.
    std::string name, company, address, city, country, voice, fax, email, serial;
};
struct Card {
    std::string number, expire, holder;
};
struct Order {
    Customer customer;
    // Indexes the payments table in expectedDocument; values 0 and 1 also add the card block.
    int payment; // 0 Visa/Mastercard, 1 American Express, 2 check/cash
    Card card;
    // Add-on captions, one field line with an empty label for each.
    std::vector<std::string> items;
    std::string shipping;
    std::string total;
};

// toStdString yields UTF-8, which matches a single-byte code page only for ASCII characters.
std::string ascii(const QString& text) {
    return text.toStdString();
}

// Takes the date as text because the document is dated when it is written, which the caller only
// knows within a before/after pair.
std::string expectedDocument(const Order& o, const std::string& date) {
    const char* const payments[] = {"Visa/Mastercard", "American Express", "Check/Cash (US funds)"};
    const Customer& c = o.customer;
    Lines d;
    d.blank().text("Invoice for Corvanta\xAE Personal Add-Ons " + date).blank().blank();
    d.field("Name:", c.name).field("Company:", c.company).field("Address:", c.address);
    d.field("City:", c.city).field("Country:", c.country).blank();
    d.field("Voice:", c.voice).field("FAX:", c.fax).field("Email:", c.email).blank();
    d.field("Serial Number:", c.serial).blank();
    d.field("Disk size:", "3 1/2\" high density only").blank();
    d.field("Payment method:", payments[o.payment]).blank();
    // The card block for payments 0 and 1 is 8 lines: number and blank, expiry and blank, holder
    // and two blanks, then the signature line.
    if (o.payment < 2) {
        d.field("Card number:", o.card.number).blank();
        d.field("Card expire date:", o.card.expire).blank();
        d.field("Card holder:", o.card.holder).blank().blank();
        // 43 underscores run past the 40-column value field, so this line gets no trailing blanks.
        d.field("Card holder's Signature:", std::string(43, '_'));
    }
    d.blank().text("Ordering");
    for (const std::string& item : o.items) {
        // With an empty label, the value starts after 3 + 25 + 1 = 29 blanks.
        d.field("", item);
    }
    d.blank().text("Shipping ").field("", o.shipping).blank();
    d.field("", o.total + " in US Funds").blank();
    d.text("Remit to").blank();
    // The vendor lines get three blanks here plus the three that text() adds.
    const std::string six = "   ";
    d.text(six + ascii(vendor::companyName)).text(six + ascii(vendor::postalBox));
    d.text(six + ascii(vendor::city) + ", " + ascii(vendor::state) + "  " + ascii(vendor::zip) +
           "  " + ascii(vendor::country));
    d.blank();
    d.text(six + ascii(vendor::orderPhone) + " US orders only");
    d.text(six + ascii(vendor::voicePhone) + " voice");
    d.text(six + ascii(vendor::faxPhone) + " fax");
    d.text(six + ascii(vendor::bbsPhone) + " bbs");
    d.blank();
    d.text(six + ascii(vendor::onlineAccount) + " " + ascii(vendor::onlineService));
    d.text(six + ascii(vendor::email));
    d.text(six + "https://" + ascii(vendor::webAddress));
    d.blank().blank().text("There is no printed manual.");
    return d.bytes();
}

// The short date of a system without regional settings: M/d/yy.
std::string dateWithoutSettings(const QDate& date) {
    // Month and day have no padding and the year is zero-padded to two digits. For example, 3
    // March 2005 gives 3, 3 and 2005 % 100 = 5, so "3/3/05".
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// Every field is ASCII, so the same bytes are right as typed UTF-8 and as document bytes.
const Customer jane = {"Jane Doe", "Doe Consulting", "12 Main Street", "Eugene, OR 97401",
                       "USA",      "(541) 555-0100", "(541) 555-0101", "jane@example.org",
                       "CP-20417"};
const Card visa = {"4111 1111 1111 1111", "12/28", "Jane Doe"};
// The first golden case relies on entry 3 being the caption for the add-on ticked by cbFax.
const std::vector<std::string> allSix = [] {
    std::vector<std::string> captions;
    for (const QString& caption : addOnCaptions) {
        captions.push_back(caption.toStdString());
    }
    return captions;
}();

// Counts this process's open descriptors through /proc/self/fd, so this needs Linux's proc file
// system. Callers compare only two counts, never an absolute number.
int openFileCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

class OrderDocument : public OrderWindow {
protected:
    // fromStdString reads the bytes as UTF-8, which for these customers is plain ASCII.
    void type(const Customer& c) {
        const std::pair<QLineEdit*, const std::string*> fields[] = {
            {ui().edName, &c.name}, {ui().edCompany, &c.company}, {ui().edAddress1, &c.address},
            {ui().edCity, &c.city}, {ui().edCountry, &c.country}, {ui().edVoice, &c.voice},
            {ui().edFax, &c.fax},   {ui().edEmail, &c.email},     {ui().EdPin, &c.serial}};
        for (const auto& [edit, text] : fields) {
            edit->setText(QString::fromStdString(*text));
        }
    }
    void type(const Card& c) {
        ui().edCardNo->setText(QString::fromStdString(c.number));
        ui().edExpire->setText(QString::fromStdString(c.expire));
        ui().edCardHolder->setText(QString::fromStdString(c.holder));
    }

    // What "Print form" does with a file name: bind, open, write the
    // document; an error goes to the window's exception box.
    void saveTo(const QString& path) {
        // The file must be bound and opened before DoUSAorderForm writes to it. guarded routes any
        // error to the window's exception box instead of out of this call.
        platform::guarded([&] {
            orderOutput().assignFile(path);
            orderOutput().rewrite();
            form->DoUSAorderForm();
        });
    }

    // The document written from the window, and the dates just before and
    // after, so that a run across midnight cannot fail.
    struct Written {
        std::string bytes;
        QDate before, after;
    };
    // Uses EXPECT_TRUE because gtest's ASSERT macros can only be used in functions returning void.
    // Each call overwrites order.txt in the fixture's directory.
    Written write() {
        const QString path = dir.filePath("order.txt");
        Written written;
        written.before = QDate::currentDate();
        saveTo(path);
        written.after = QDate::currentDate();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // readAll returns the file's bytes without decoding, so code-page bytes reach the
        // comparison as written.
        written.bytes = file.readAll().toStdString();
        return written;
    }

    // The window's state as the customer sees it.
    std::string snapshot() {
        std::string state;
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            state += edit->objectName().toStdString() + "=" + edit->text().toStdString() + "\n";
        }
        for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
            state += box->objectName().toStdString() + (box->isChecked() ? " ticked\n" : "\n");
        }
        state += "payment " + std::to_string(ui().rgPayment->itemIndex()) + "\n";
        state += "shipping " + std::to_string(ui().ComboBox1->currentIndex()) + "\n";
        state += total().toStdString() + "\n";
        state += form->isVisible() ? "shown\n" : "hidden\n";
        return state;
    }

    // Removed with the fixture, taking every written order with it.
    QTemporaryDir dir;
};

TEST_F(OrderDocument, GoldenDocuments) {
    Customer optionalEmpty = jane;
    // The chained assignment clears the four optional fields at once.
    optionalEmpty.company = optionalEmpty.country = optionalEmpty.fax = optionalEmpty.email = "";
    Customer longEmail = jane;
    longEmail.email = "jane.doe.accounts.payable@consulting.example.org";
    Customer accented = jane;
    // Expected as single Windows-1252 bytes. The accented case below types é composed and also as
    // e plus a combining accent, and both must come out as the same byte.
    accented.name = "Ren\xE9 M\xFCller";
    accented.company = "Caf\xE9 Noir";
    Customer outside = jane;
    outside.name = "?ukasz Nowak";
    outside.city = "Krak\xF3w ?";

    // The shipping line expected whenever a case does not call selectShipping.
    const std::string standard = "Standard Shipping ($5)";
    const struct {
        const char* name;
        std::function<void()> setup;
        Order expected;
    } cases[] = {
        {"card, one add-on",
         [&] {
             type(jane);
             type(visa);
             ui().cbFax->click();
         },
         {jane, 0, visa, {allSix[3]}, standard, "Total Price: $24.95"}},
        {"check/cash, no add-on, optional fields empty: the stored total",
         [&] {
             type(optionalEmpty);
             type(visa); // typed, then not paid by card: not in the document
             selectPayment(2);
         },
         {optionalEmpty, 2, {}, {}, standard, "Total Price: $0.00"}},
        {"all six boxes, American Express, next-day shipping",
         [&] {
             type(jane);
             type(visa);
             selectPayment(1);
             for (QCheckBox* box : addOns()) {
                 box->click();
             }
             selectShipping(2);
         },
         {jane, 1, visa, allSix, "Premium (Next Day) ($17)", "Total Price: $96.95"}},
        {"the box for all add-ons alone",
         [&] {
             type(jane);
             selectPayment(2);
             // Ticking CBAll alone must put all six captions in the document.
             ui().CBAll->click();
         },
         {jane, 2, {}, allSix, standard, "Total Price: $84.95"}},
        {"a typed value over 40 characters",
         [&] {
             type(longEmail);
             selectPayment(2);
         },
         {longEmail, 2, {}, {}, standard, "Total Price: $0.00"}},
        {"accented letters, typed composed and decomposed",
         [&] {
             type(jane);
             ui().edName->setText(QString::fromUtf8("Ren\u00E9 M\u00FCller"));
             ui().edCompany->setText(QString::fromUtf8("Cafe\u0301 Noir"));
             selectPayment(2);
         },
         {accented, 2, {}, {}, standard, "Total Price: $0.00"}},
        {"characters outside Windows-1252, one of them outside UTF-16's single units",
         [&] {
             type(jane);
             ui().edName->setText(QString::fromUtf8("\u0141ukasz Nowak"));
             ui().edCity->setText(QString::fromUtf8("Krak\u00F3w \U0001F600"));
             selectPayment(2);
         },
         {outside, 2, {}, {}, standard, "Total Price: $0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the window so that no input from the previous case carries over.
        openWindow();
        c.setup();
        const Written written = write();
        // First compares against the date after the save. If that differs, EXPECT_EQ compares
        // against the date before, so a save across midnight still passes and a real difference
        // shows the before-date document.
        const std::string expected =
            expectedDocument(c.expected, dateWithoutSettings(written.after));
        EXPECT_EQ(written.bytes,
                  written.bytes == expected
                      ? expected
                      : expectedDocument(c.expected, dateWithoutSettings(written.before)));
        // 53 lines and one per add-on paid by card; 8 fewer without the card block.
        const std::size_t lines = (c.expected.payment < 2 ? 53 : 45) + c.expected.items.size();
        std::size_t lineEnds = 0;
        // Advancing two bytes past each match counts every CRLF once.
        for (std::size_t at = 0; (at = written.bytes.find("\r\n", at)) != std::string::npos;
             at += 2) {
            ++lineEnds;
        }
        EXPECT_EQ(lineEnds, lines);
        // A successful save shows no dialog.
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// Under each region's settings the document is in the region's code page:
// a typed name in its own script where the page has it, "?" for a character
// it lacks, columns counted in the page's bytes (two for a character of a
// double-byte page); the total as the window shows it and the date, neither
// with a "?"; the trademark sign the byte 0xAE in every page.
TEST_F(OrderDocument, EachRegionGetsItsCodePage) {
    // Cases run after LC_ALL is set, so the window's output picks its code page from the region.
    // "C" and hi_IN both expect 1252, and hi_IN's name has no character in that page, so it is all
    // "?".
    const struct {
        const char* locale;
        int codePage;
        const char16_t* name;
        std::string bytes; // the name as the document holds it
    } cases[] = {
        {"C", 1252, u"Zoë Łukasz 😀", "Zo\xEB ?ukasz ?"},
        {"en_US.UTF-8", 1252, u"José Núñez", "Jos\xE9 N\xFA\xF1\x65z"},
        {"de_DE.UTF-8", 1252, u"Jürgen Groß", "J\xFCrgen Gro\xDF"},
        {"pl_PL.UTF-8", 1250, u"Łukasz Żółć", "\xA3ukasz \xAF\xF3\xB3\xE6"},
        {"ru_RU.UTF-8", 1251, u"Иван Петров", "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2"},
        {"el_GR.UTF-8", 1253, u"Γιώργος Łukasz", "\xC3\xE9\xFE\xF1\xE3\xEF\xF2 ?ukasz"},
        {"tr_TR.UTF-8", 1254, u"Şükrü Ağa", "\xDE\xFCkr\xFC A\xF0\x61"},
        {"he_IL.UTF-8", 1255, u"דוד לוי", "\xE3\xE5\xE3 \xEC\xE5\xE9"},
        {"ar_EG.UTF-8", 1256, u"محمد علي", "\xE3\xCD\xE3\xCF \xDA\xE1\xED"},
        {"fa_IR.UTF-8", 1256, u"حسن رضا", "\xCD\xD3\xE4 \xD1\xD6\xC7"},
        {"lv_LV.UTF-8", 1257, u"Jānis Bērziņš", "J\xE2nis B\xE7rzi\xF2\xF0"},
        {"hi_IN.UTF-8", 1252, u"राम शर्मा", "??? ?????"},
        {"th_TH.UTF-8", 874, u"สมชาย", "\xCA\xC1\xAA\xD2\xC2"},
        {"ja_JP.UTF-8", 932, u"山田太郎", "\x8ER\x93\x63\x91\xBE\x98Y"},
        // 20 characters, 40 bytes: the value column full, no blank after it.
        {"ja_JP.UTF-8", 932, u"山田太郎（やまだ　たろう）東京都千代田区",
         "\x8ER\x93\x63\x91\xBE\x98Y\x81i\x82\xE2\x82\xDC\x82\xBE\x81@"
         "\x82\xBD\x82\xEB\x82\xA4\x81j\x93\x8C\x8B\x9E\x93s\x90\xE7\x91\xE3\x93\x63\x8B\xE6"},
        {"zh_CN.UTF-8", 936, u"王小明", "\xCD\xF5\xD0\xA1\xC3\xF7"},
        {"ko_KR.UTF-8", 949, u"김민수", "\xB1\xE8\xB9\xCE\xBC\xF6"},
        {"zh_TW.UTF-8", 950, u"陳大文", "\xB3\xAF\xA4j\xA4\xE5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Sets the region before the window opens and before anything is written.
        const platform::testing::ScopedEnvironment settings({{"LC_ALL", c.locale}});
        openWindow();
        type(jane);
        ui().edName->setText(QString::fromUtf16(c.name));
        selectPayment(2);
        ui().CBAll->click();
        const Written written = write();
        const std::string& doc = written.bytes;
        EXPECT_EQ(orderOutput().codePage().number(), c.codePage);
        // Encodes the expected total and date with the same page, independently of the program's
        // output.
        const platform::CodePage page(c.codePage);
        const auto encoded = [&page](const QString& text) {
            return page.encode(text).toStdString();
        };

        // The leading CRLF anchors the match to a whole line. Since field pads by bytes, a
        // double-byte character takes two columns.
        EXPECT_NE(doc.find("\r\n" + Lines().field("Name:", c.bytes).bytes()), std::string::npos)
            << doc.substr(0, 200);

        const QString total = ui().PnlPrice->caption();
        // 84.95 is all six add-ons with standard shipping, formatted as the region shows currency.
        EXPECT_EQ(total, QStringLiteral("Total Price: ") + platform::currencyText(84.95L));
        // No "?" means every character of the region's total exists in the page, so the document
        // can show it faithfully.
        EXPECT_EQ(encoded(total).find('?'), std::string::npos) << total.toStdString();
        EXPECT_NE(doc.find("\r\n" + Lines().field("", encoded(total + " in US Funds")).bytes()),
                  std::string::npos);

        // rfind(text, 0) == 0 tests whether the document starts with the heading. This checks the
        // first line is blank and the heading is second.
        const auto heading = [&](const QDate& date) {
            const std::string text = encoded(platform::shortDateText(date));
            EXPECT_EQ(text.find('?'), std::string::npos) << text;
            return "\r\n   Invoice for Corvanta\xAE Personal Add-Ons " + text + "\r\n";
        };
        EXPECT_TRUE(doc.rfind(heading(written.after), 0) == 0 ||
                    doc.rfind(heading(written.before), 0) == 0)
            << doc.substr(0, 60);
    }
}

TEST_F(OrderDocument, LinesThatAreEasyToGetWrong) {
    Customer noCompany = jane;
    noCompany.company = "";
    type(noCompany);
    selectPayment(2);
    ui().cbArchive->click();
    const std::string doc = write().bytes;
    // A field line is at least 69 characters, trailing blanks included.
    EXPECT_NE(doc.find("\r\n   Company:" + std::string(58, ' ') + "\r\n"), std::string::npos);
    // A long value is written whole, without blanks after it.
    EXPECT_NE(doc.find("\r\n" + std::string(29, ' ') +
                       "Pellaton (Increase performance by archiving databases)\r\n"),
              std::string::npos);
    EXPECT_EQ(doc.rfind("\r\n   Invoice for Corvanta\xAE Personal Add-Ons ", 0), 0u);
    // 32 bytes are three blanks, the 27-character sentence and CRLF, so the document ends with
    // that line.
    EXPECT_EQ(doc.substr(doc.size() - 32), "   There is no printed manual.\r\n");
    // Check or cash: two blank lines between the payment line and "Ordering".
    EXPECT_NE(
        doc.find("Check/Cash (US funds)" + std::string(19, ' ') + "\r\n\r\n\r\n   Ordering\r\n"),
        std::string::npos);
}

TEST_F(OrderDocument, AMegabytePastedIntoAFieldComesOutWhole) {
    // 16 characters repeated 65536 times is 1,048,576 characters.
    const QString megabyte = QStringLiteral("0123456789abcdef").repeated(65536);
    // Every edit takes it whole (Qt's default limit is 32767 characters).
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        edit->clear();
        edit->insert(megabyte); // what a paste does
        EXPECT_EQ(edit->text().size(), megabyte.size()) << edit->objectName().toStdString();
    }
    type(jane);
    ui().edName->clear();
    ui().edName->insert(megabyte);
    selectPayment(2);
    const std::string doc = write().bytes;
    // "Name:" padded to 25 leaves 20 blanks, plus the separating space makes 21. The value is over
    // 40 characters, so CRLF follows it directly.
    const std::string nameLine =
        "\r\n   Name:" + std::string(21, ' ') + megabyte.toStdString() + "\r\n   Company:";
    EXPECT_NE(doc.find(nameLine), std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 32), "   There is no printed manual.\r\n");
}

// Run by the order_tests.regional_de_DE entry under LC_ALL=de_DE.UTF-8.
TEST_F(OrderDocument, RegionalSettingsGiveTheHeadingDate) {
    // ASSERT stops the test when the system locale is not German, since the dd.MM.yy format would
    // not apply.
    ASSERT_EQ(QLocale::system().name(), "de_DE") << "run it with LC_ALL=de_DE.UTF-8";
    type(jane);
    const Written written = write();
    const auto heading = [](const QDate& date) {
        return "\r\n   Invoice for Corvanta\xAE Personal Add-Ons " +
               date.toString(QStringLiteral("dd.MM.yy")).toStdString() + "\r\n";
    };
    EXPECT_TRUE(written.bytes.rfind(heading(written.after), 0) == 0 ||
                written.bytes.rfind(heading(written.before), 0) == 0)
        << written.bytes.substr(0, 60);
}

TEST_F(OrderDocument, AFailedSaveIsReportedWithNothingLeftOpenAndTheWindowAsItWas) {
    type(jane);
    type(visa);
    ui().cbReport->click();
    selectShipping(1);
    // Focus is set here so that the test can check it returns to edCity after the error box.
    ui().edCity->setFocus();
    const std::string before = snapshot();
    // An earlier order that a failed save must leave as it was.
    const QString earlier = dir.filePath("earlier.txt");
    const QByteArray earlierBytes = "   an earlier order\r\n";
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlierBytes);
    }
    const QString pipe = dir.filePath("pipe.txt");
    // The pipe case expects the save to be refused rather than block waiting for a reader.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* name;
        QString path;
        int failingWrites; // errno of every write into the folder, or 0
        const char* shown;
    } cases[] = {
        {"a folder that does not exist", dir.filePath("missing/order.txt"), 0, "Invalid filename."},
        {"a new file directly under /sys", QStringLiteral("/sys/order-test.txt"), 0,
         "File access denied."},
        {"a named pipe, refused without waiting for a reader", pipe, 0, "File access denied."},
        {"a full disk under the earlier order", earlier, ENOSPC, "Disk full."},
        {"a reader that went away", earlier, EPIPE, "I/O error 32."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The write failures are armed only for cases with an errno, and disarmed before the
        // folder is inspected.
        std::optional<failingwrites::Armed> failing;
        if (c.failingWrites != 0) {
            failing.emplace(dir.path(), c.failingWrites);
        }
        // Taken before the save, so an unclosed descriptor shows up as a difference.
        const int filesOpen = openFileCount();
        bool closedAtBox = false;
        bool cursorNormalAtBox = false;
        // Runs while the box is showing, recording whether the output was already closed and the
        // busy cursor removed at that moment. Pressing OK lets the modal box return.
        dialogs.then([&](QDialog& box) {
            closedAtBox = !orderOutput().isOpen();
            cursorNormalAtBox = QGuiApplication::overrideCursor() == nullptr;
            ScriptedDialogs::press("OK")(box);
        });
        // Exactly one new box per failed save.
        const std::size_t boxes = dialogs.shown().size();
        saveTo(c.path);
        ASSERT_EQ(dialogs.shown().size(), boxes + 1);
        const auto& box = dialogs.shown().back();
        EXPECT_EQ(box.title, "Order");
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_TRUE(closedAtBox);
        EXPECT_TRUE(cursorNormalAtBox);
        EXPECT_EQ(openFileCount(), filesOpen);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(focusedAfterBox(), "edCity");
        if (failing) {
            // A positive count shows the armed failure was actually reached, not avoided.
            EXPECT_GT(failing->refused(), 0);
        }
        failing.reset();
        // Nothing new, nothing half-written left beside the earlier order.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"earlier.txt"});
        QFile kept(earlier);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlierBytes);
    }
    // The refused save under /sys created nothing.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/sys/order-test.txt")));
    struct stat status = {};
    // The pipe is still a FIFO, not replaced by a regular file.
    EXPECT_TRUE(stat(QFile::encodeName(pipe).constData(), &status) == 0 &&
                S_ISFIFO(status.st_mode));
    // The next try succeeds.
    const std::string doc = write().bytes;
    EXPECT_EQ(doc.substr(doc.size() - 32), "   There is no printed manual.\r\n");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
