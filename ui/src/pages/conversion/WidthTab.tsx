import { TextActionsTab } from "./TextActionsTab";

export function WidthTab() {
  return (
    <TextActionsTab
      actions={[
        { label: "半角转全角", command: "to_dbc" },
        { label: "全角转半角", command: "to_cdb" },
      ]}
    />
  );
}
