import { CONVERT_PLACEHOLDER, TextActions } from "@/pages/textActions/TextActions";

export function WidthTab() {
  return (
    <TextActions
      emptyMessage={CONVERT_PLACEHOLDER}
      actions={[
        { label: "半角转全角", command: "to_dbc" },
        { label: "全角转半角", command: "to_cdb" },
      ]}
    />
  );
}
