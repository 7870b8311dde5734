// The vendor's contact data: the one place it is kept. The window's vendor
// block, the order document's remit-to lines and the web-order note all
// compose their texts from these pieces.
#pragma once

#include <QString>
#include <QStringList>

namespace vendor {

inline const QString companyName = QStringLiteral("Brightwater Software Ltd.");
inline const QString postalBox = QStringLiteral("P.O. Box 5550");
inline const QString city = QStringLiteral("Springfield");
inline const QString state = QStringLiteral("OR");
inline const QString zip = QStringLiteral("97477");
inline const QString country = QStringLiteral("USA");
inline const QString orderPhone = QStringLiteral("(800) 555-0142");
inline const QString voicePhone = QStringLiteral("(541) 555-0187");
inline const QString faxPhone = QStringLiteral("(541) 555-0123");
inline const QString bbsPhone = QStringLiteral("(541) 555-0164");
inline const QString onlineAccount = QStringLiteral("70555,1234");
inline const QString onlineService = QStringLiteral("InfoNet");
inline const QString email = QStringLiteral("orders@example.com");
inline const QString webAddress = QStringLiteral("www.example.com");

// The web address as a full URL, for texts that send the customer there.
inline QString webUrl() {
    return QStringLiteral("https://") + webAddress;
}

// "City, ST ZIP" as the window shows it.
inline QString cityStateZip() {
    return city + QStringLiteral(", ") + state + QStringLiteral(" ") + zip;
}

// The ten lines of the order document's remit-to block. Each is stored three
// blanks in, so that written as a text line it stands six in.
inline QStringList remitToLines() {
    const QString indent = QStringLiteral("   ");
    return {
        indent + companyName,
        indent + postalBox,
        indent + city + QStringLiteral(", ") + state + QStringLiteral("  ") + zip +
            QStringLiteral("  ") + country,
        indent + orderPhone + QStringLiteral(" US orders only"),
        indent + voicePhone + QStringLiteral(" voice"),
        indent + faxPhone + QStringLiteral(" fax"),
        indent + bbsPhone + QStringLiteral(" bbs"),
        indent + onlineAccount + QStringLiteral(" ") + onlineService,
        indent + email,
        indent + webUrl(),
    };
}

} // namespace vendor
