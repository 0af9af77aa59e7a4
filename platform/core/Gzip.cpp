/*
 * Compresses and expands bytes in memory through zlib streams. For expansion the first two bytes
 * decide the format, each stream is inflated onto the end of one output string, and the final zlib
 * status is turned into that string or an error. Because gzip members share the output string, the
 * size cap applies to their joined length and not to each one.
 */
#include "platform/core/Gzip.h"

#include <fmt/format.h>

#include <zlib.h>

#include <algorithm>

namespace core::gzip {

namespace {

    Error makeError(ErrorCode code, std::string message)
    {
        return Error(std::string(errorDomain), code, std::move(message));
    }

    enum class Header { GzipOrZlib, Raw };

    struct Outcome {
        int status = Z_OK;
        std::size_t consumed = 0;
    };

    // One stream, appended to out. Returns Z_STREAM_END when the stream ended
    // cleanly, else the zlib status that stopped it.
    Outcome inflateOne(std::string_view input, Header header, std::size_t maxOutput, std::string& out)
    {
        z_stream stream {};
        // The window bits choose the format: -15 means raw deflate without header or checksum,
        // while 15 + 32 lets zlib tell gzip from zlib by the header.
        int windowBits = header == Header::Raw ? -MAX_WBITS : MAX_WBITS + 32;
        if (inflateInit2(&stream, windowBits) != Z_OK)
            return { Z_MEM_ERROR, 0 };
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        // zlib counts in 32 bits; feed large inputs in slices.
        std::size_t fed = 0;
        // Only to be called when avail_in is 0, as it overwrites that count. next_in needs no
        // change: inflate has moved it to the end of the last slice, where the next begins.
        auto feed = [&] {
            std::size_t slice = std::min<std::size_t>(input.size() - fed, 1u << 30);
            stream.avail_in = static_cast<uInt>(slice);
            fed += slice;
        };
        feed();
        int status = Z_OK;
        char buffer[64 * 1024];
        for (;;) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = ::inflate(&stream, Z_NO_FLUSH);
            std::size_t produced = sizeof buffer - stream.avail_out;
            // Tested before appending, so out never grows past maxOutput. Z_MEM_ERROR here stands
            // for the cap, and finish reports it as TooLarge.
            if (out.size() + produced > maxOutput) {
                inflateEnd(&stream);
                return { Z_MEM_ERROR, 0 };
            }
            out.append(buffer, produced);
            if (status == Z_STREAM_END)
                break;
            // No progress was possible. If input remains, the next slice is fed and the loop goes
            // on; if none does, the stream was cut short, which Z_BUF_ERROR tells finish.
            if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && produced == 0)) {
                if (stream.avail_in == 0 && fed < input.size()) {
                    feed();
                    continue;
                }
                status = Z_BUF_ERROR;
                break;
            }
            if (status != Z_OK)
                break;
            if (stream.avail_in == 0 && fed < input.size())
                feed();
        }
        // Bytes handed over less those zlib left untouched: 100 fed with 20 left gives 80, the
        // offset at which a following member would start.
        std::size_t consumed = fed - stream.avail_in;
        inflateEnd(&stream);
        return { status, consumed };
    }

    bool hasGzipMagic(std::string_view bytes)
    {
        return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f
            && static_cast<unsigned char>(bytes[1]) == 0x8b;
    }

    bool hasZlibHeader(std::string_view bytes)
    {
        if (bytes.size() < 2)
            return false;
        auto cmf = static_cast<unsigned char>(bytes[0]);
        auto flg = static_cast<unsigned char>(bytes[1]);
        // The low four bits name the method (8 is deflate), the high four the window size, and
        // both bytes as one number must divide by 31: 0x78 0x9C is 30876, or 31 times 996.
        return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
    }

    Result<std::string> finish(Outcome outcome, std::string out, std::size_t maxOutput)
    {
        switch (outcome.status) {
        case Z_STREAM_END:
            return out;
        case Z_BUF_ERROR:
            return makeError(Truncated, "The compressed data ends early.");
        case Z_MEM_ERROR:
            return makeError(TooLarge, fmt::format("The compressed data expands beyond {} bytes.", maxOutput));
        default:
            return makeError(Corrupt, "The compressed data is damaged.");
        }
    }

}

Result<std::string> inflateAuto(std::string_view bytes, std::size_t maxOutput)
{
    std::string out;
    if (hasGzipMagic(bytes)) {
        std::string_view rest = bytes;
        for (;;) {
            auto outcome = inflateOne(rest, Header::GzipOrZlib, maxOutput, out);
            if (outcome.status != Z_STREAM_END)
                return finish(outcome, std::move(out), maxOutput);
            // rest may now be empty; the magic test fails on fewer than two bytes, which ends the
            // loop.
            rest.remove_prefix(outcome.consumed);
            // Further members are joined, as gzip does; anything else after
            // the end is ignored.
            if (!hasGzipMagic(rest))
                return out;
        }
    }
    auto outcome = inflateOne(bytes, hasZlibHeader(bytes) ? Header::GzipOrZlib : Header::Raw, maxOutput, out);
    return finish(outcome, std::move(out), maxOutput);
}

std::string deflate(std::string_view bytes, bool gzipHeader)
{
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(
        &stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzipHeader ? MAX_WBITS + 16 : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    std::size_t left = bytes.size();
    char buffer[64 * 1024];
    int status = Z_OK;
    // Runs at least once, so empty input still yields a complete stream with header and trailer.
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0 && left > 0) {
            std::size_t slice = std::min<std::size_t>(left, 1u << 30);
            stream.avail_in = static_cast<uInt>(slice);
            left -= slice;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // left reaches 0 as soon as the last slice is handed over, so Z_FINISH goes with that
        // slice and is repeated until the end is reported, since the remaining output may need
        // several buffers.
        status = ::deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}

}
