#pragma once
/*
 * Ravlink: the device library of Vorn.
 *
 * A flat C interface over one abstract device class and its kinds (network, USB,
 * simulated). A search fills the process-wide discovery list; GetDeviceInfo reads it;
 * OpenDevice yields an opaque 32-bit handle that every device call takes.
 *
 * Buffers always belong to the caller; the library keeps no caller pointer after it
 * returns. Texts are copied with their terminating NUL into buffers of the size passed
 * (the size counts the NUL) and are cut to fit. Nothing is thrown across this interface.
 *
 * Every function may be called from any thread; calls on one handle are serialised.
 * A device that waits for its time-out holds up only the calls on its own handle. A
 * CloseDevice waits for a call running on the handle; later calls get ERR_INVALID_HANDLE.
 * A network OpenDevice waits for a network search that is running.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result of every export except the two searches, which return the list's entry count. */
typedef int32_t ResultCode;
enum {
  ERR_NONE = 0,
  ERR_NOT_OPEN = -1,          /* the device's channel is closed */
  ERR_ALREADY_OPEN = -2,      /* Open on an object that is already open */
  ERR_INVALID_SOCKET = -3,    /* datagram socket could not be made (search only) */
  ERR_BIND_FAILED = -4,       /* socket could not be bound (search only) */
  ERR_INVALID_PARAMETER = -5, /* parameter id refused, or a value out of its range */
  ERR_INVALID_ARGUMENT = -6,  /* a required pointer is null, an index or size is wrong */
  ERR_NOT_SUPPORTED = -7,     /* unknown device type, read-only parameter, no such feature */
  ERR_CONNECTION_FAILED = -8,
  ERR_CONNECTION_CLOSED = -9, /* never returned by this library */
  ERR_INVALID_RESPONSE = -10,
  ERR_SEND_FAILED = -11,
  ERR_RECEIVE_FAILED = -12,
  ERR_MCA_FAILURE = -13,
  ERR_INVALID_DEVICE = -14, /* never returned by this library */
  ERR_INVALID_HANDLE = -15, /* a handle that is 0, closed or never issued */
  ERR_OUT_OF_RANGE = -16    /* never returned by this library */
};

typedef int32_t DeviceType;
enum {
  DEV_ALL = 0, /* search argument only: every kind */
  DEV_HID = 1, /* not supported */
  DEV_USB = 2,
  DEV_ETHERNET = 3,
  DEV_SIMULATOR = 999
};

/* Opaque, non-zero while open; 0 is never issued. */
typedef uint32_t DeviceHandle;

/* Parameter ids. The id fixes the value's kind: texts for 0-4, 250, 251; float32 seconds
 * for 9; float32 volts for 21; three float32 for 25; two int32 for 43; three int32 for 101;
 * int16 for 103; int32 for the rest. */
typedef int32_t DeviceParam;
enum {
  PAR_DEVICE_NAME = 0,
  PAR_SERIAL_NUMBER = 1,
  PAR_FIRMWARE_VERSION = 2,
  PAR_FIRMWARE_DATE = 3,
  PAR_PRODUCTION_DATE = 4,
  PAR_ACQ_MODE = 5,
  PAR_CHANNELS = 6,
  PAR_LOWER_LEVEL = 7,
  PAR_UPPER_LEVEL = 8,
  PAR_PRESET_TIME = 9,
  PAR_LIVE_TIME_MODE = 10,
  PAR_POLARITY = 11,
  PAR_DIGITAL_GAIN = 12,
  PAR_COARSE_GAIN = 13,
  PAR_FINE_GAIN = 14,
  PAR_RISE_TIME = 15,
  PAR_FLAT_TOP = 16,
  PAR_POLE_ZERO = 17,
  PAR_THRESHOLD = 18,
  PAR_BLR_ENABLE = 19,
  PAR_PUR_ENABLE = 20,
  PAR_HIGH_VOLTAGE = 21,
  PAR_HV_ON = 22,
  PAR_23 = 23,
  PAR_SCOPE_SOURCE = 24,
  PAR_ENERGY_CALIBRATION = 25,
  PAR_MCS_CHANNELS = 26,
  PAR_MCS_CURRENT_CHANNEL = 27,
  PAR_PRESET_COUNTS = 28,
  PAR_29 = 29,
  PAR_PRESET_FLAGS = 30,
  PAR_COUNTS_LOWER_CHANNEL = 31,
  PAR_COUNTS_UPPER_CHANNEL = 32,
  PAR_33 = 33,
  PAR_LEGACY_GPIO1 = 34,
  PAR_INPUT_COUNTS = 35,
  PAR_ANALOG_PZ = 36,
  PAR_37 = 37,
  PAR_38 = 38,
  PAR_PUR_GUARD = 39,
  PAR_TRP_GUARD = 40,
  PAR_LT_TRIM = 41,
  PAR_CLOCK_FREQUENCY = 42,
  PAR_TIMEBASE = 43,
  PAR_HV_MAX = 44,
  PAR_45 = 45,
  PAR_46 = 46,
  PAR_47 = 47,
  PAR_GPIO1 = 48,
  PAR_GPIO2 = 49,
  PAR_BLR_RATE = 50,
  PAR_HV_INHIBIT = 51,
  PAR_52 = 52,
  PAR_101 = 101,
  PAR_102 = 102,
  PAR_103 = 103,
  PAR_250 = 250,
  PAR_251 = 251,
  PAR_254 = 254
};

/* Status word of GetAcquisitionStatus (0 = stopped). */
enum { ACQ_RUNNING = 1, ACQ_WAITING = 2, ACQ_SUSPENDED = 4 };
/* Value read from PAR_HV_ON. */
enum { HV_ON = 1, HV_RAMPING = 2, HV_INHIBITED = 4 };

/* Most counts ReadSpectrum writes. */
#define RAVLINK_MAX_CHANNELS 16384

/* --- Discovery ------------------------------------------------------------------- */

/* Clears the discovery list, then searches: 0 = USB, network, simulator in that order;
 * 2, 3, 999 = that kind only; any other type = no search. Returns the entry count. */
int32_t FindDevices(int32_t type);

/* As FindDevices, but clears the list only when reset != 0; the network search waits
 * timeoutMs (0 = 1000) and keeps its socket open when reset == 0. Returns the entry count,
 * entries kept from earlier searches included. A device found again is not listed twice. */
int32_t FindDevicesEx(int32_t type, int32_t timeoutMs, int32_t reset);

/* Copies address, name and serial of entry index into the caller's buffers (a null buffer
 * is skipped; texts are cut to size-1 characters) and the type into *type when not null.
 * ERR_INVALID_ARGUMENT: index outside 0..count-1, or a size below 1 with a buffer given. */
ResultCode GetDeviceInfo(int32_t index, char* address, int32_t addressSize, char* name,
                         int32_t nameSize, char* serial, int32_t serialSize, int32_t* type);

/* Copies one field of entry index as text: 0 address, 1 name, 2 type ("USB", "ETH",
 * "SIM" or the number), 3 serial, 4 info1, 5 info2, any other field an empty text.
 * A null buffer: ERR_NONE, nothing written. Bad index or size below 1: ERR_INVALID_ARGUMENT. */
ResultCode GetDeviceInfoEx(int32_t index, char* buffer, int32_t size, int32_t field);

/* --- Opening and closing --------------------------------------------------------- */

/* Opens the device of the given type at address (as listed by a search) with the kind's
 * default time-out and stores a new handle in *handle. ERR_INVALID_ARGUMENT: handle or
 * address null; ERR_NOT_SUPPORTED: type not 2, 3 or 999; else the device's Open code, in
 * which case *handle is left untouched. */
ResultCode OpenDevice(const char* address, int32_t type, DeviceHandle* handle);

/* As OpenDevice with a time-out in ms (0 keeps the kind's default: 2000 USB,
 * 10000 network, 1000 simulator). */
ResultCode OpenDeviceEx(const char* address, int32_t type, DeviceHandle* handle, int32_t timeoutMs);

/* Closes the channel and destroys the device whatever Close returns; returns Close's code.
 * The handle is invalid afterwards (ERR_INVALID_HANDLE). */
ResultCode CloseDevice(DeviceHandle h);

/* --- Device calls: every one answers ERR_INVALID_HANDLE for a handle that is 0, closed or
 * never issued; ERR_INVALID_ARGUMENT for a null required pointer. ------------------- */

/* Reads parameter id into buffer at the width the id fixes; size bounds texts only.
 * ERR_INVALID_PARAMETER: id not known or refused for this device. */
ResultCode GetParam(DeviceHandle h, int32_t id, void* buffer, int32_t size);

/* Writes parameter id from value at the width the id fixes; size is the text length for
 * text ids. ERR_NOT_SUPPORTED: read-only id; ERR_INVALID_PARAMETER: unknown id or value. */
ResultCode SetParam(DeviceHandle h, int32_t id, const void* value, int32_t size);

/* Starts an acquisition (a start while running restarts the current run). */
ResultCode StartAcquisition(DeviceHandle h);

/* Stops the acquisition; nothing happens when stopped. */
ResultCode StopAcquisition(DeviceHandle h);

/* Writes the status word (0 stopped, ACQ_RUNNING, ACQ_WAITING, ACQ_SUSPENDED) to *status. */
ResultCode GetAcquisitionStatus(DeviceHandle h, int32_t* status);

/* Clear the spectrum memory, the times, or both. */
ResultCode ClearMemory(DeviceHandle h);
ResultCode ClearTime(DeviceHandle h);
ResultCode ClearAll(DeviceHandle h);

/* Test mode of the analyser; only the low byte of each argument is used. */
ResultCode SetTestMode(DeviceHandle h, int32_t mode, int32_t value);

/* Arms the oscilloscope capture; GetScopeStatus writes 0 to *status once a trace is ready. */
ResultCode ArmScope(DeviceHandle h);
ResultCode GetScopeStatus(DeviceHandle h, int32_t* status);

/* Reads the spectrum: up to RAVLINK_MAX_CHANNELS counts into the caller's array, the
 * channel count, real and live time in seconds. Every pointer may be null (skipped). */
ResultCode ReadSpectrum(DeviceHandle h, uint32_t* counts, int32_t* channels, float* realTime,
                        float* liveTime);

/* Reads at most maxEvents list-mode event words into events; *count gets the number read.
 * ERR_NOT_SUPPORTED on the simulator. */
ResultCode ReadListEvents(DeviceHandle h, uint32_t* events, uint32_t maxEvents, uint32_t* count,
                          int32_t* extra);

/* Reads one oscilloscope trace into samples from the start; the device decides the length
 * (the caller provides 1025 samples). */
ResultCode ReadScope(DeviceHandle h, int16_t* samples);

/* The trace split into its three parts. ERR_NOT_SUPPORTED on the simulator. */
ResultCode ReadScopeEx(DeviceHandle h, int16_t* trace1, int16_t* trace2, int16_t* trace3);

/* The analyser keeps its settings in permanent memory. */
ResultCode SaveSettings(DeviceHandle h);

/* Back to the stored defaults / store the current settings as defaults (the simulator
 * reads its spectrum file again for both). */
ResultCode RestoreDefaults(DeviceHandle h);
ResultCode SaveDefaults(DeviceHandle h);

/* Raw transfer of length bytes of the caller's data: out when write != 0, in otherwise.
 * A failed USB transfer returns the USB library's own negative code. */
ResultCode DirectIO(DeviceHandle h, char* data, int32_t length, int32_t write);

#ifdef __cplusplus
}
#endif
