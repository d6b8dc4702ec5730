/*
 * Pins the binary form of the requests exchanged with the driver: control codes, record layouts
 * and the range of accepted vendor functions. Records are written to raw bytes, compared with
 * literal arrays and read back through the matching reader. The writers take no length, so the
 * caller must supply 16 bytes for a vendor header and 4 for the other two records. The readers do
 * take one, and return false without touching the output when it is too small.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "usbrequests/dispusb_requests.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DispUsbRequests, CodesAreBufferedUnknownDeviceFunctions)
{
    // A code is device type 0x22 shifted left by 16 plus the function number times 4, with access
    // and method bits zero: function 3 gives 0x22000C. ABORT_PIPE and READ_DESCRIPTOR share
    // 0x220014, so the code alone cannot tell them apart.
    const struct {
        std::uint32_t code, expected;
    } cases[] = {
        {IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, 0x220000}, {IOCTL_BULKUSB_RESET_DEVICE, 0x220004},
        {IOCTL_BULKUSB_RESET_PIPE, 0x220008},           {IOCTL_ZDUSB_VENDORREQUEST_IN, 0x22000C},
        {IOCTL_ZDUSB_VENDORREQUEST_OUT, 0x220010},      {IOCTL_ZDUSB_ABORT_PIPE, 0x220014},
        {IOCTL_ZDUSB_READ_DESCRIPTOR, 0x220014},        {IOCTL_ZDUSB_CHECK, 0x220018},
        {IOCTL_ZDUSB_GETDESCRIPTOR, 0x22001C},          {IOCTL_ZDUSB_GET_STATUS_ENDPOINT, 0x220020},
        {IOCTL_ZDUSB_ABORT_PIPE_HANDLE, 0x220024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, c.expected) << std::hex << c.expected;
}

TEST(DispUsbRequests, VendorHeaderBytesAreLittleEndianFieldByField)
{
    const VENDOR_REQUEST_HEADER header{0x0120, 0, 0x04030202, 0x1F, 0xA5, 0xBEEF, 0x1234, 0};
    // The 0xFF fill also proves that the zero fields at bytes 2-3 and 14-15 are really written.
    Bytes bytes(17, 0xFF);
    WriteVendorRequestHeader(header, bytes.data());
    EXPECT_EQ(bytes, (Bytes{0x20, 0x01, 0, 0, 0x02, 0x02, 0x03, 0x04, 0x1F, 0xA5, 0xEF, 0xBE, 0x34, 0x12, 0, 0, 0xFF}))
        << "16 bytes written, the 17th untouched";

    VENDOR_REQUEST_HEADER read{};
    ASSERT_TRUE(ReadVendorRequestHeader(bytes.data(), 16, &read));
    EXPECT_EQ(read.UrbFunction, 0x0120);
    EXPECT_EQ(read.TransferFlags, 0x04030202u);
    EXPECT_EQ(read.ReservedBits, 0x1F);
    EXPECT_EQ(read.Request, 0xA5);
    EXPECT_EQ(read.Value, 0xBEEF);
    EXPECT_EQ(read.Index, 0x1234);
}

TEST(DispUsbRequests, ShortInputIsRefusedAndLeavesTheRecordAlone)
{
    const Bytes bytes(16, 0x11);
    VENDOR_REQUEST_HEADER header{};
    // A value that differs from the 0x11 input, so even a partial copy would show.
    header.Request = 0x77;
    EXPECT_FALSE(ReadVendorRequestHeader(bytes.data(), 15, &header));
    EXPECT_FALSE(ReadVendorRequestHeader(nullptr, 16, &header));
    EXPECT_EQ(header.Request, 0x77);

    DESCRIPTOR_REQUEST descriptor{9, 9, 9};
    EXPECT_FALSE(ReadDescriptorRequest(bytes.data(), 3, &descriptor));
    EXPECT_EQ(descriptor.DescriptorType, 9);
    ENDPOINT_STATUS_REQUEST status{5, 5};
    EXPECT_FALSE(ReadEndpointStatusRequest(bytes.data(), 0, &status));
    EXPECT_EQ(status.Endpoint, 5);
}

TEST(DispUsbRequests, DescriptorAndStatusRequestsRoundTrip)
{
    std::array<std::uint8_t, 4> bytes{};
    WriteDescriptorRequest({DESCRIPTOR_TYPE_OTHER_SPEED_CONFIGURATION, 1, 0x0409}, bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{7, 1, 0x09, 0x04}));
    DESCRIPTOR_REQUEST descriptor{};
    ASSERT_TRUE(ReadDescriptorRequest(bytes.data(), bytes.size(), &descriptor));
    EXPECT_EQ(descriptor.DescriptorType, 7);
    EXPECT_EQ(descriptor.Index, 1);
    EXPECT_EQ(descriptor.LanguageId, 0x0409);

    // Reuses the buffer: both fields are 16 bits wide here, so all four earlier bytes are
    // overwritten.
    WriteEndpointStatusRequest({STATUS_RECIPIENT_ENDPOINT, 0x0081}, bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{2, 0, 0x81, 0}));
    ENDPOINT_STATUS_REQUEST status{};
    ASSERT_TRUE(ReadEndpointStatusRequest(bytes.data(), bytes.size(), &status));
    EXPECT_EQ(status.Recipient, 2);
    EXPECT_EQ(status.Endpoint, 0x81);
}

TEST(DispUsbRequests, AcceptedVendorFunctions)
{
    // The sweep covers the edges and the gap: 0x16, 0x1D, 0x1E and 0x21 must be refused.
    for (unsigned f = 0; f < 0x40; ++f) {
        const bool expected = (f >= 0x17 && f <= 0x1C) || f == 0x1F || f == 0x20;
        EXPECT_EQ(IsAcceptedVendorFunction(static_cast<std::uint16_t>(f)), expected) << std::hex << f;
    }
}

} // namespace
