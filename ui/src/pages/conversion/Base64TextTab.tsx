import { TextActionsTab } from "./TextActionsTab";

export function Base64TextTab() {
  return (
    <TextActionsTab
      actions={[
        { label: "编码", command: "base64_encode" },
        { label: "解码", command: "base64_decode" },
      ]}
    />
  );
}
