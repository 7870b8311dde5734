#include "CodePage.h"

#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

namespace platform {

namespace {

iconv_t noConversion() {
    return reinterpret_cast<iconv_t>(-1);
}

// The two conversions of one page. iconv keeps state in its descriptors, so
// each thread has its own, opened once: iconv_open is far dearer than a
// conversion.
class Codec {
public:
    explicit Codec(int number) {
        const std::string name = "CP" + std::to_string(number);
        encoder_ = iconv_open(name.c_str(), "UTF-8");
        decoder_ = iconv_open("UTF-8", name.c_str());
        if (encoder_ == noConversion() || decoder_ == noConversion()) {
            close();
            throw Exception("The Windows-" + std::to_string(number) +
                            " conversion is not available (iconv)");
        }
    }
    ~Codec() { close(); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    static Codec& forThread(int number) {
        thread_local std::map<int, Codec> codecs;
        auto found = codecs.find(number);
        if (found == codecs.end()) {
            found = codecs.try_emplace(number, number).first;
        }
        return found->second;
    }

    // With `lacking`, one "?" for each character the page lacks; without it,
    // an empty result for a text with such a character.
    QByteArray encode(QStringView text, bool lacking) {
        const QByteArray utf8 = text.toString().normalized(QString::NormalizationForm_C).toUtf8();
        Output out(utf8.size() + 16);
        char* in = const_cast<char*>(utf8.constData());
        size_t inLeft = static_cast<size_t>(utf8.size());
        iconv(encoder_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(encoder_, &in, &inLeft, out.to(), out.left()) != static_cast<size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                out.grow();
                continue;
            }
            // EILSEQ: a character the page lacks; the input is valid UTF-8, so
            // exactly that one character is skipped.
            if (!lacking) {
                return {};
            }
            out.put("?");
            const size_t skip =
                std::min(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft);
            in += skip;
            inLeft -= skip;
        }
        out.finish(encoder_);
        return out.take();
    }

    QString decode(QByteArrayView bytes) {
        Output out(bytes.size() * 3 + 16);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = static_cast<size_t>(bytes.size());
        iconv(decoder_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(decoder_, &in, &inLeft, out.to(), out.left()) != static_cast<size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                out.grow();
                continue;
            }
            // EILSEQ or EINVAL: a byte that begins no character, such as a
            // lead byte without its trail byte.
            out.put("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
        out.finish(decoder_);
        return QString::fromUtf8(out.take());
    }

private:
    // What a conversion writes, grown as needed.
    class Output {
    public:
        explicit Output(qsizetype size)
            : bytes_(size, Qt::Uninitialized), to_(bytes_.data()),
              left_(static_cast<size_t>(size)) {}
        char** to() { return &to_; }
        size_t* left() { return &left_; }
        void grow() {
            const qsizetype used = to_ - bytes_.data();
            bytes_.resize(bytes_.size() * 2);
            to_ = bytes_.data() + used;
            left_ = static_cast<size_t>(bytes_.size() - used);
        }
        void put(QByteArrayView bytes) {
            while (left_ < static_cast<size_t>(bytes.size())) {
                grow();
            }
            std::memcpy(to_, bytes.data(), static_cast<size_t>(bytes.size()));
            to_ += bytes.size();
            left_ -= static_cast<size_t>(bytes.size());
        }
        // Writes out what a stateful conversion still holds back (1255 and
        // 1258 keep a base letter for a combining mark that may follow).
        void finish(iconv_t cd) {
            while (iconv(cd, nullptr, nullptr, &to_, &left_) == static_cast<size_t>(-1) &&
                   errno == E2BIG) {
                grow();
            }
        }
        QByteArray take() {
            bytes_.truncate(to_ - bytes_.data());
            return std::move(bytes_);
        }

    private:
        QByteArray bytes_;
        char* to_;
        size_t left_;
    };

    static size_t utf8SequenceLength(unsigned char lead) {
        if (lead >= 0xF0) {
            return 4;
        }
        if (lead >= 0xE0) {
            return 3;
        }
        if (lead >= 0xC0) {
            return 2;
        }
        return 1;
    }

    void close() {
        for (iconv_t cd : {encoder_, decoder_}) {
            if (cd != noConversion()) {
                iconv_close(cd);
            }
        }
        encoder_ = decoder_ = noConversion();
    }

    iconv_t encoder_ = noConversion();
    iconv_t decoder_ = noConversion();
};

} // namespace

QByteArray CodePage::encode(QStringView text) const {
    return Codec::forThread(number_).encode(text, true);
}

QString CodePage::decode(QByteArrayView bytes) const {
    return Codec::forThread(number_).decode(bytes);
}

bool CodePage::holds(char32_t character) const {
    const char32_t one[] = {character};
    const QString text = QString::fromUcs4(one, 1);
    return !Codec::forThread(number_).encode(text, false).isEmpty();
}

} // namespace platform
