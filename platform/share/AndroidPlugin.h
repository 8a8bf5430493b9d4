#pragma once
// The maker's Android plug-in, reached through the calls it offers. Only an Android build has a
// real one; elsewhere Instance gives nothing and the app never calls it. Tests use the recording
// double.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class AndroidPlugin {
 public:
  virtual ~AndroidPlugin() = default;

  // Hands an encoded file to the plug-in, which puts it into the shared picture collection under
  // that name, and returns at once. The plug-in's method reports nothing back, so the outcome is
  // whether the call went through: false when the call itself failed (no such method, a Java
  // exception, no memory for the byte array), and the file is then not in the collection.
  virtual bool SaveImageAndroid(std::string_view file_name,
                                const std::vector<std::uint8_t>& bytes) = 0;

  // The plug-in object from the static "instance" method of `class_name`; nothing where no
  // plug-in exists (every desktop run).
  static std::unique_ptr<AndroidPlugin> Instance(std::string_view class_name);
};

class RecordingAndroidPlugin : public AndroidPlugin {
 public:
  struct Call {
    std::string file_name;
    std::vector<std::uint8_t> bytes;
  };

  bool SaveImageAndroid(std::string_view file_name,
                        const std::vector<std::uint8_t>& bytes) override {
    calls_.push_back(Call{std::string(file_name), bytes});
    return calls_go_through_;
  }
  const std::vector<Call>& calls() const { return calls_; }
  // Makes every later call fail as a call that does not reach the Java side does.
  void SetCallsGoThrough(bool go_through) { calls_go_through_ = go_through; }

 private:
  std::vector<Call> calls_;
  bool calls_go_through_ = true;
};

}  // namespace pw
