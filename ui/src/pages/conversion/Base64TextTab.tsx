import { CONVERT_PLACEHOLDER, TextActions } from "@/pages/textActions/TextActions";

export function Base64TextTab() {
  return (
    <TextActions
      emptyMessage={CONVERT_PLACEHOLDER}
      actions={[
        { label: "编码", command: "base64_encode" },
        { label: "解码", command: "base64_decode" },
      ]}
    />
  );
}
